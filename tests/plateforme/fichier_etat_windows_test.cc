// The state file's writes on Windows, whatever its name leads to: a disk
// file however spelt, a name where nothing is yet, NUL, and symbolic links
// and junctions, which stay as they were while the file at their end gets
// the bytes. Where no link can be made (Wine, whose CreateSymbolicLinkW
// makes nothing; Windows without Developer Mode or the right to make links)
// the tests of links are skipped; tests/wine/lien_etat.sh tries Unix links
// under Wine.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include "outils.h"
#include "plateforme.h"

namespace {

const std::string octets = "{\"source\": \"New.asm\", \"status\": 0}\n";

std::string versUtf8(const std::wstring& texte) {
  if (texte.empty()) {
    return std::string();
  }
  const int taille = static_cast<int>(texte.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, texte.data(), taille, nullptr, 0, nullptr, nullptr);
  std::string resultat(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, texte.data(), taille, resultat.data(), n, nullptr, nullptr);
  return resultat;
}

bool estPointDAnalyse(const std::wstring& nom) {
  const DWORD attributs = GetFileAttributesW(nom.c_str());
  return attributs != INVALID_FILE_ATTRIBUTES && (attributs & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Removes `dossier` and what it holds; links and junctions are removed,
// never followed.
void effacer(const std::wstring& dossier) {
  WIN32_FIND_DATAW entree;
  const HANDLE recherche = FindFirstFileW((dossier + L"\\*").c_str(), &entree);
  if (recherche != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring nom = entree.cFileName;
      if (nom == L"." || nom == L"..") {
        continue;
      }
      const std::wstring chemin = dossier + L"\\" + nom;
      const DWORD attributs = entree.dwFileAttributes;
      if ((attributs & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        SetFileAttributesW(chemin.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(chemin.c_str());
      } else if ((attributs & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        RemoveDirectoryW(chemin.c_str());
      } else {
        effacer(chemin);
      }
    } while (FindNextFileW(recherche, &entree));
    FindClose(recherche);
  }
  RemoveDirectoryW(dossier.c_str());
}

// A new folder of the test's own under the temporary folder, removed at the
// end.
class DossierTemporaire {
 public:
  DossierTemporaire() {
    wchar_t temporaire[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, temporaire);
    for (int essai = 0; n > 0 && essai < 100 && racine.empty(); ++essai) {
      const std::wstring nom = std::wstring(temporaire, n) + L"simulateur-fichier-" +
                               std::to_wstring(GetCurrentProcessId()) + L"-" +
                               std::to_wstring(GetTickCount() + essai);
      if (CreateDirectoryW(nom.c_str(), nullptr)) {
        racine = nom;
      }
    }
  }
  ~DossierTemporaire() {
    if (!racine.empty()) {
      effacer(racine);
    }
  }
  std::wstring operator/(const std::wstring& nom) const { return racine + L"\\" + nom; }
  // Every name under the folder, with "\" between folders, sorted; links
  // and junctions are not followed.
  std::vector<std::wstring> noms() const {
    std::vector<std::wstring> resultat;
    lister(L"", resultat);
    std::sort(resultat.begin(), resultat.end());
    return resultat;
  }
  std::wstring racine;

 private:
  void lister(const std::wstring& sous, std::vector<std::wstring>& resultat) const {
    WIN32_FIND_DATAW entree;
    const HANDLE recherche = FindFirstFileW((racine + L"\\" + sous + L"*").c_str(), &entree);
    if (recherche == INVALID_HANDLE_VALUE) {
      return;
    }
    do {
      const std::wstring nom = entree.cFileName;
      if (nom == L"." || nom == L"..") {
        continue;
      }
      resultat.push_back(sous + nom);
      const DWORD attributs = entree.dwFileAttributes;
      if ((attributs & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
          (attributs & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        lister(sous + nom + L"\\", resultat);
      }
    } while (FindNextFileW(recherche, &entree));
    FindClose(recherche);
  }
};

void ecrireTexte(const std::wstring& chemin, const std::string& texte) {
  const HANDLE h = CreateFileW(chemin.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << versUtf8(chemin);
  DWORD ecrits = 0;
  const BOOL ecrit = WriteFile(h, texte.data(), static_cast<DWORD>(texte.size()), &ecrits, nullptr);
  CloseHandle(h);
  ASSERT_TRUE(ecrit);
  ASSERT_EQ(ecrits, texte.size());
}

std::optional<std::string> lire(const std::wstring& chemin) {
  return lireFichier(versUtf8(chemin));
}

int ecrireEtat(const std::wstring& chemin) {
  return plateforme::ecrireFichier(versUtf8(chemin), octets.data(), octets.size());
}

// What the link or junction `nom` holds, as the system stores it; empty
// when it is none.
std::wstring contenuLien(const std::wstring& nom) {
  const HANDLE h = CreateFileW(
      nom.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    return std::wstring();
  }
  std::vector<unsigned char> donnees(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
  DWORD lus = 0;
  const BOOL lu = DeviceIoControl(h, FSCTL_GET_REPARSE_POINT, nullptr, 0, donnees.data(),
                                  static_cast<DWORD>(donnees.size()), &lus, nullptr);
  CloseHandle(h);
  if (!lu || lus < 8) {
    return std::wstring();
  }
  // Tag, lengths and names, kept whole: equal bytes, equal link.
  return std::wstring(reinterpret_cast<const wchar_t*>(donnees.data()), lus / sizeof(wchar_t));
}

// Makes the symbolic link `nom` to `cible`; false, with why in `raison`, where
// no link can be made here.
bool lier(const std::wstring& nom, const std::wstring& cible, bool dossier, std::string& raison) {
  const DWORD drapeaux = dossier ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
  BOOL fait = CreateSymbolicLinkW(nom.c_str(), cible.c_str(),
                                  drapeaux | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
  if (!fait && GetLastError() == ERROR_INVALID_PARAMETER) {
    // A Windows older than the flag.
    fait = CreateSymbolicLinkW(nom.c_str(), cible.c_str(), drapeaux);
  }
  if (!fait) {
    raison = "CreateSymbolicLinkW failed with error " + std::to_string(GetLastError()) +
             " (Windows asks for Developer Mode or the right to make symbolic links)";
    return false;
  }
  if (!estPointDAnalyse(nom)) {
    raison = "CreateSymbolicLinkW said it made a link and made none (Wine's does nothing)";
    return false;
  }
  return true;
}

// Makes `nom` a junction to the folder `cible`, an absolute name; false,
// with why in `raison`, where the file system takes none.
bool joindre(const std::wstring& nom, const std::wstring& cible, std::string& raison) {
  if (!CreateDirectoryW(nom.c_str(), nullptr)) {
    raison = "CreateDirectoryW failed with error " + std::to_string(GetLastError());
    return false;
  }
  const HANDLE h = CreateFileW(nom.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    raison = "the junction's folder did not open, error " + std::to_string(GetLastError());
    return false;
  }
  // The reparse data of a mount point: its tag and length, then the
  // offsets and lengths of the substitute and printed names, then both,
  // each ended by a NUL.
  const std::wstring substitut = L"\\??\\" + cible;
  const WORD longueurSubstitut = static_cast<WORD>(substitut.size() * sizeof(wchar_t));
  const WORD longueurAffiche = static_cast<WORD>(cible.size() * sizeof(wchar_t));
  const WORD tete[4] = {0, longueurSubstitut, static_cast<WORD>(longueurSubstitut + 2),
                        longueurAffiche};
  std::vector<unsigned char> donnees(8 + sizeof tete + longueurSubstitut + 2 + longueurAffiche + 2);
  const DWORD etiquette = IO_REPARSE_TAG_MOUNT_POINT;
  const WORD longueurDonnees = static_cast<WORD>(donnees.size() - 8);
  std::memcpy(donnees.data(), &etiquette, sizeof etiquette);
  std::memcpy(donnees.data() + 4, &longueurDonnees, sizeof longueurDonnees);
  std::memcpy(donnees.data() + 8, tete, sizeof tete);
  std::memcpy(donnees.data() + 16, substitut.data(), longueurSubstitut);
  std::memcpy(donnees.data() + 16 + longueurSubstitut + 2, cible.data(), longueurAffiche);
  DWORD rendus = 0;
  const BOOL fait =
      DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, donnees.data(),
                      static_cast<DWORD>(donnees.size()), nullptr, 0, &rendus, nullptr);
  const DWORD erreur = GetLastError();
  CloseHandle(h);
  if (!fait) {
    RemoveDirectoryW(nom.c_str());
    raison = "FSCTL_SET_REPARSE_POINT failed with error " + std::to_string(erreur) +
             (erreur == ERROR_NOT_SUPPORTED ? " (Wine makes no junction)" : "");
    return false;
  }
  return true;
}

struct Orthographe {
  const char* nom;
  // The state file's name, from the test's folder, as it is written.
  std::wstring (*nommer)(const std::wstring& racine);
};

void PrintTo(const Orthographe& cas, std::ostream* flux) {
  *flux << cas.nom;
}

class FichierEtatNom : public testing::TestWithParam<Orthographe> {};

// However spelt, the name of d\etat.json gets the bytes, whether a file was
// there or not, and nothing else is left in the folder.
TEST_P(FichierEtatNom, LeFichierEstEcritEntier) {
  for (const bool present : {false, true}) {
    DossierTemporaire dossier;
    ASSERT_FALSE(dossier.racine.empty());
    ASSERT_TRUE(CreateDirectoryW((dossier / L"d").c_str(), nullptr));
    if (present) {
      ecrireTexte(dossier / L"d\\etat.json", "old, and longer than the new state's bytes\n");
    }
    EXPECT_EQ(ecrireEtat(GetParam().nommer(dossier.racine)), 0) << "present: " << present;
    EXPECT_EQ(lire(dossier / L"d\\etat.json"), octets) << "present: " << present;
    EXPECT_EQ(dossier.noms(), (std::vector<std::wstring>{L"d", L"d\\etat.json"}))
        << "present: " << present;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Orthographes, FichierEtatNom,
    testing::Values(
        Orthographe{"absolu", [](const std::wstring& r) { return r + L"\\d\\etat.json"; }},
        Orthographe{"barres_obliques",
                    [](const std::wstring& r) {
                      std::wstring nom = r + L"/d/etat.json";
                      std::replace(nom.begin(), nom.end(), L'\\', L'/');
                      return nom;
                    }},
        Orthographe{"points",
                    [](const std::wstring& r) { return r + L"\\d\\.\\..\\d\\etat.json"; }},
        Orthographe{"prefixe_long",
                    [](const std::wstring& r) { return L"\\\\?\\" + r + L"\\d\\etat.json"; }}),
    [](const testing::TestParamInfo<Orthographe>& info) { return std::string(info.param.nom); });

// A folder that is not there: ENOENT, and nothing is made.
TEST(FichierEtatWindows, DossierAbsentENOENT) {
  DossierTemporaire dossier;
  ASSERT_FALSE(dossier.racine.empty());
  EXPECT_EQ(ecrireEtat(dossier / L"absent\\etat.json"), ENOENT);
  EXPECT_EQ(dossier.noms(), std::vector<std::wstring>{});
}

// NUL is written into, as `> NUL` would, however spelt.
TEST(FichierEtatWindows, NulEstEcritDedans) {
  for (const wchar_t* nom : {L"NUL", L"nul", L"\\\\.\\NUL"}) {
    EXPECT_EQ(ecrireEtat(nom), 0) << versUtf8(nom);
  }
}

struct Lien {
  const char* nom;
  // The links to make, each a name in the folder and what it holds, where
  // ABS\ first stands for the folder's absolute name; the state file is the
  // first.
  std::vector<std::pair<std::wstring, std::wstring>> liens;
};

void PrintTo(const Lien& cas, std::ostream* flux) {
  *flux << cas.nom;
}

class FichierEtatLien : public testing::TestWithParam<Lien> {};

// The links stay links, as they were; the file at the end of them gets the
// bytes; nothing else is left in the folder.
TEST_P(FichierEtatLien, LeLienResteLaCibleEstRemplacee) {
  DossierTemporaire dossier;
  ASSERT_FALSE(dossier.racine.empty());
  ASSERT_TRUE(CreateDirectoryW((dossier / L"d").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((dossier / L"e").c_str(), nullptr));
  ecrireTexte(dossier / L"d\\cible.json", "old\n");
  std::vector<std::wstring> attendus = {L"d", L"d\\cible.json", L"e"};
  std::vector<std::wstring> contenus;
  for (auto [nom, contenu] : GetParam().liens) {
    if (contenu.rfind(L"ABS\\", 0) == 0) {
      contenu = dossier / contenu.substr(4);
    }
    std::string raison;
    if (!lier(dossier / nom, contenu, false, raison)) {
      GTEST_SKIP() << "no symbolic link can be made here: " << raison;
    }
    attendus.push_back(nom);
    contenus.push_back(contenuLien(dossier / nom));
  }
  std::sort(attendus.begin(), attendus.end());
  EXPECT_EQ(ecrireEtat(dossier / GetParam().liens.front().first), 0);
  EXPECT_EQ(lire(dossier / L"d\\cible.json"), octets);
  for (std::size_t i = 0; i < contenus.size(); ++i) {
    const std::wstring lien = dossier / GetParam().liens[i].first;
    EXPECT_TRUE(estPointDAnalyse(lien)) << versUtf8(lien);
    EXPECT_EQ(contenuLien(lien), contenus[i]) << versUtf8(lien);
  }
  EXPECT_EQ(dossier.noms(), attendus);
}

INSTANTIATE_TEST_SUITE_P(
    Chaines, FichierEtatLien,
    testing::Values(Lien{"relatif", {{L"lien.json", L"d\\cible.json"}}},
                    Lien{"relatif_a_son_dossier", {{L"d\\lien.json", L"cible.json"}}},
                    Lien{"remonte", {{L"e\\lien.json", L"..\\d\\cible.json"}}},
                    Lien{"absolu", {{L"lien.json", L"ABS\\d\\cible.json"}}},
                    Lien{"chaine",
                         {{L"lien.json", L"e\\l2"},
                          {L"e\\l2", L"..\\d\\l3"},
                          {L"d\\l3", L"ABS\\d\\cible.json"}}}),
    [](const testing::TestParamInfo<Lien>& info) { return std::string(info.param.nom); });

struct Pendant {
  const char* nom;
  // The links, as for FichierEtatLien, none of them to a file that is there.
  std::vector<std::pair<std::wstring, std::wstring>> liens;
};

void PrintTo(const Pendant& cas, std::ostream* flux) {
  *flux << cas.nom;
}

class FichierEtatLienPendant : public testing::TestWithParam<Pendant> {};

// Links that lead nowhere yet: the file at their end, d\nouveau.json, is
// made, and the links stay.
TEST_P(FichierEtatLienPendant, CreeLaCible) {
  DossierTemporaire dossier;
  ASSERT_FALSE(dossier.racine.empty());
  ASSERT_TRUE(CreateDirectoryW((dossier / L"d").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((dossier / L"e").c_str(), nullptr));
  std::vector<std::wstring> attendus = {L"d", L"d\\nouveau.json", L"e"};
  for (auto [nom, contenu] : GetParam().liens) {
    if (contenu.rfind(L"ABS\\", 0) == 0) {
      contenu = dossier / contenu.substr(4);
    }
    std::string raison;
    if (!lier(dossier / nom, contenu, false, raison)) {
      GTEST_SKIP() << "no symbolic link can be made here: " << raison;
    }
    attendus.push_back(nom);
  }
  std::sort(attendus.begin(), attendus.end());
  EXPECT_EQ(ecrireEtat(dossier / GetParam().liens.front().first), 0);
  EXPECT_EQ(lire(dossier / L"d\\nouveau.json"), octets);
  for (const auto& lien : GetParam().liens) {
    EXPECT_TRUE(estPointDAnalyse(dossier / lien.first)) << versUtf8(lien.first);
  }
  EXPECT_EQ(dossier.noms(), attendus);
}

INSTANTIATE_TEST_SUITE_P(
    Chaines, FichierEtatLienPendant,
    testing::Values(Pendant{"relatif", {{L"lien.json", L"d\\nouveau.json"}}},
                    Pendant{"remonte", {{L"e\\lien.json", L"..\\d\\nouveau.json"}}},
                    Pendant{"absolu", {{L"lien.json", L"ABS\\d\\nouveau.json"}}},
                    Pendant{"chaine",
                            {{L"lien.json", L"e\\l2"}, {L"e\\l2", L"ABS\\d\\nouveau.json"}}}),
    [](const testing::TestParamInfo<Pendant>& info) { return std::string(info.param.nom); });

// Links that lead to one another: ELOOP, and nothing is made.
TEST(FichierEtatLienBoucle, DonneELOOPSansRienFaire) {
  DossierTemporaire dossier;
  ASSERT_FALSE(dossier.racine.empty());
  std::string raison;
  if (!lier(dossier / L"a", L"b", false, raison) || !lier(dossier / L"b", L"a", false, raison)) {
    GTEST_SKIP() << "no symbolic link can be made here: " << raison;
  }
  EXPECT_EQ(ecrireEtat(dossier / L"a"), ELOOP);
  EXPECT_TRUE(estPointDAnalyse(dossier / L"a"));
  EXPECT_EQ(dossier.noms(), (std::vector<std::wstring>{L"a", L"b"}));
}

// A link reached through a junction, f\j to the folder e: its relative name
// is read from e, where the link is (from f it would lead to f\d, which is
// not there), and the file at its end, there or not yet, gets the bytes;
// the junction and the link stay.
TEST(FichierEtatJonction, LeLienAuBoutDUneJonction) {
  for (const bool present : {true, false}) {
    DossierTemporaire dossier;
    ASSERT_FALSE(dossier.racine.empty());
    ASSERT_TRUE(CreateDirectoryW((dossier / L"d").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((dossier / L"e").c_str(), nullptr));
    if (present) {
      ecrireTexte(dossier / L"d\\cible.json", "old\n");
    }
    ASSERT_TRUE(CreateDirectoryW((dossier / L"f").c_str(), nullptr));
    std::string raison;
    if (!joindre(dossier / L"f\\j", dossier / L"e", raison)) {
      GTEST_SKIP() << "no junction can be made here: " << raison;
    }
    if (!lier(dossier / L"e\\lien.json", L"..\\d\\cible.json", false, raison)) {
      GTEST_SKIP() << "no symbolic link can be made here: " << raison;
    }
    EXPECT_EQ(ecrireEtat(dossier / L"f\\j\\lien.json"), 0) << "present: " << present;
    EXPECT_EQ(lire(dossier / L"d\\cible.json"), octets) << "present: " << present;
    EXPECT_TRUE(estPointDAnalyse(dossier / L"f\\j"));
    EXPECT_TRUE(estPointDAnalyse(dossier / L"e\\lien.json"));
    EXPECT_EQ(dossier.noms(), (std::vector<std::wstring>{L"d", L"d\\cible.json", L"e",
                                                         L"e\\lien.json", L"f", L"f\\j"}))
        << "present: " << present;
  }
}

}  // namespace
