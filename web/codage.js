// The bytes of New.asm in a share link and in the browser's storage
// (base64url, without padding), and the text that bytes stand for in the
// editor.

// base64url, without padding, of any bytes, and back (null when it is not).
export function versBase64(octets) {
  let binaire = '';
  for (let i = 0; i < octets.length; i += 0x8000) {
    binaire += String.fromCharCode(...octets.subarray(i, i + 0x8000));
  }
  return btoa(binaire).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

export function depuisBase64(texte) {
  try {
    const binaire = atob(texte.replace(/-/g, '+').replace(/_/g, '/'));
    const octets = new Uint8Array(binaire.length);
    for (let i = 0; i < binaire.length; i += 1) {
      octets[i] = binaire.charCodeAt(i);
    }
    return octets;
  } catch {
    return null;
  }
}

// The text that bytes stand for, as best it can be told: UTF-16 after its
// mark, UTF-8 otherwise (its mark skipped, bytes that are no UTF-8 shown as
// U+FFFD). The bytes themselves are what runs.
export function decoder(octets) {
  if (octets[0] === 0xff && octets[1] === 0xfe) {
    return new TextDecoder('utf-16le').decode(octets);
  }
  if (octets[0] === 0xfe && octets[1] === 0xff) {
    return new TextDecoder('utf-16be').decode(octets);
  }
  return new TextDecoder('utf-8').decode(octets);
}
