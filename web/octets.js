// Bytes that grow at the end, kept in one array that doubles as needed: the
// transcript of a run, standard output and standard error each.
export class Octets {
  constructor() {
    this.tampon = new Uint8Array(1024);
    this.longueur = 0;
  }
  ajouter(octets) {
    if (this.longueur + octets.length > this.tampon.length) {
      let taille = this.tampon.length * 2;
      while (taille < this.longueur + octets.length) {
        taille *= 2;
      }
      const plusGrand = new Uint8Array(taille);
      plusGrand.set(this.tampon.subarray(0, this.longueur));
      this.tampon = plusGrand;
    }
    this.tampon.set(octets, this.longueur);
    this.longueur += octets.length;
  }
  contenu() {
    return this.tampon.slice(0, this.longueur);
  }
}
