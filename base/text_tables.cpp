#include "base/text_tables.h"

namespace zolvan {

namespace {

// Paragraphs are parted by an empty line; the system's reason stands in one
// of its own.
#define ZZ_PARAGRAPH L"\r\n\r\n"

constexpr TextTable kEnglish = {
    L"Please wait... Loading game files",
    L"Please insert the CD of Zolvan Zazo and try again.",
    L"Zolvan Zazo is already running.",
    L"drive {letter}",
    L"{whole}.{tenth} MB",
    L"The game folder {folder} is missing and could not be created, so Zolvan Zazo cannot start."
    ZZ_PARAGRAPH L"{reason}",
    L"The file {file} could not be written, so Zolvan Zazo cannot start." ZZ_PARAGRAPH L"{reason}",
    L"The file {file} could not be written, so Zolvan Zazo cannot start." ZZ_PARAGRAPH L"{reason}"
    ZZ_PARAGRAPH L"Please free some space on {volume} and start Zolvan.exe again.",
    L"The file {file} could not be written, so Zolvan Zazo cannot start." ZZ_PARAGRAPH L"{reason}"
    ZZ_PARAGRAPH L"Another program is using the file. Please close that program and start Zolvan.exe again.",
    L"DOSBox could not be started from {program}." ZZ_PARAGRAPH L"{reason}",
    L"Windows does not let Zolvan Zazo write in its folder {folder}, so the game cannot start."
    ZZ_PARAGRAPH L"{reason}"
    ZZ_PARAGRAPH L"Please move the folder to one of your own, for example C:\\Games\\Zolvan, and start "
    L"Zolvan.exe from there.",
    L"DOSBox cannot use the folder {folder}, whose path is too long or has letters that DOSBox cannot "
    L"read, so Zolvan Zazo cannot start."
    ZZ_PARAGRAPH L"Please move the folder to a shorter path, for example C:\\Games\\Zolvan, or rename it "
    L"with plain letters, and start Zolvan.exe from there.",
    L"There is not enough free space on {volume} for the game files of Zolvan Zazo, so the game cannot "
    L"start. They need {needed} in {folder}, and {free} are free."
    ZZ_PARAGRAPH L"Please free some space on {volume} and start Zolvan.exe again. The game files are "
    L"deleted again when the game ends.",
    L"The file {file} could not be read from the CD, so Zolvan Zazo cannot start." ZZ_PARAGRAPH L"{reason}"
    ZZ_PARAGRAPH L"The CD may be dirty or scratched. Please wipe it clean with a soft, dry cloth, from the "
    L"middle outwards, and start Zolvan.exe again.",
    L"The CD of Zolvan Zazo is no longer in {drive}, so the file {file} could not be copied and the game "
    L"cannot start." ZZ_PARAGRAPH L"{reason}"
    ZZ_PARAGRAPH L"Please put the CD back in and start Zolvan.exe again.",
};

constexpr TextTable kFrench = {
    L"Patientez... Chargement du jeu",
    L"Veuillez insérer le CD de Zolvan Zazo et réessayer.",
    L"Zolvan Zazo est déjà en cours d'exécution.",
    L"le lecteur {letter}",
    L"{whole},{tenth} Mo",
    L"Le dossier du jeu {folder} est absent et n'a pas pu être créé, Zolvan Zazo ne peut donc pas "
    L"démarrer." ZZ_PARAGRAPH L"{reason}",
    L"Le fichier {file} n'a pas pu être écrit, Zolvan Zazo ne peut donc pas démarrer."
    ZZ_PARAGRAPH L"{reason}",
    L"Le fichier {file} n'a pas pu être écrit, Zolvan Zazo ne peut donc pas démarrer."
    ZZ_PARAGRAPH L"{reason}"
    ZZ_PARAGRAPH L"Veuillez libérer de la place sur {volume}, puis relancer Zolvan.exe.",
    L"Le fichier {file} n'a pas pu être écrit, Zolvan Zazo ne peut donc pas démarrer."
    ZZ_PARAGRAPH L"{reason}"
    ZZ_PARAGRAPH L"Un autre programme utilise ce fichier. Veuillez fermer ce programme, puis relancer "
    L"Zolvan.exe.",
    L"DOSBox n'a pas pu être lancé à partir de {program}." ZZ_PARAGRAPH L"{reason}",
    L"Windows n'autorise pas Zolvan Zazo à écrire dans son dossier {folder}, le jeu ne peut donc pas "
    L"démarrer." ZZ_PARAGRAPH L"{reason}"
    ZZ_PARAGRAPH L"Veuillez déplacer le dossier vers un dossier personnel, par exemple C:\\Jeux\\Zolvan, "
    L"puis lancer Zolvan.exe depuis ce nouvel emplacement.",
    L"DOSBox ne peut pas utiliser le dossier {folder}, dont le chemin est trop long ou contient des "
    L"caractères que DOSBox ne sait pas lire, Zolvan Zazo ne peut donc pas démarrer."
    ZZ_PARAGRAPH L"Veuillez déplacer le dossier vers un chemin plus court, par exemple C:\\Jeux\\Zolvan, ou "
    L"le renommer sans accents ni caractères spéciaux, puis lancer Zolvan.exe depuis ce nouvel "
    L"emplacement.",
    L"Il n'y a pas assez d'espace libre sur {volume} pour les fichiers du jeu Zolvan Zazo, le jeu ne peut "
    L"donc pas démarrer. Il leur faut {needed} dans {folder}, et seuls {free} sont libres."
    ZZ_PARAGRAPH L"Veuillez libérer de la place sur {volume}, puis relancer Zolvan.exe. Les fichiers du jeu "
    L"sont de nouveau supprimés quand le jeu se termine.",
    L"Le fichier {file} n'a pas pu être lu sur le CD, Zolvan Zazo ne peut donc pas démarrer."
    ZZ_PARAGRAPH L"{reason}"
    ZZ_PARAGRAPH L"Le CD est peut-être sale ou rayé. Veuillez le nettoyer avec un chiffon doux et sec, du "
    L"centre vers le bord, puis relancer Zolvan.exe.",
    L"Le CD de Zolvan Zazo n'est plus dans {drive}, le fichier {file} n'a donc pas pu être copié et le jeu "
    L"ne peut pas démarrer." ZZ_PARAGRAPH L"{reason}"
    ZZ_PARAGRAPH L"Veuillez remettre le CD dans le lecteur, puis relancer Zolvan.exe.",
};

constexpr TextTable kGerman = {
    L"Bitte warten... Spiel wird geladen",
    L"Bitte legen Sie die CD von Zolvan Zazo ein und versuchen Sie es erneut.",
    L"Zolvan Zazo läuft bereits.",
    L"Laufwerk {letter}",
    L"{whole},{tenth} MB",
    L"Der Spielordner {folder} fehlt und konnte nicht angelegt werden, daher kann Zolvan Zazo nicht "
    L"starten." ZZ_PARAGRAPH L"{reason}",
    L"Die Datei {file} konnte nicht geschrieben werden, daher kann Zolvan Zazo nicht starten."
    ZZ_PARAGRAPH L"{reason}",
    L"Die Datei {file} konnte nicht geschrieben werden, daher kann Zolvan Zazo nicht starten."
    ZZ_PARAGRAPH L"{reason}"
    ZZ_PARAGRAPH L"Bitte geben Sie Speicherplatz auf {volume} frei und starten Sie Zolvan.exe erneut.",
    L"Die Datei {file} konnte nicht geschrieben werden, daher kann Zolvan Zazo nicht starten."
    ZZ_PARAGRAPH L"{reason}"
    ZZ_PARAGRAPH L"Ein anderes Programm verwendet die Datei. Bitte schließen Sie dieses Programm und "
    L"starten Sie Zolvan.exe erneut.",
    L"DOSBox konnte nicht aus {program} gestartet werden." ZZ_PARAGRAPH L"{reason}",
    L"Windows erlaubt Zolvan Zazo nicht, in seinem Ordner {folder} zu schreiben, daher kann das Spiel "
    L"nicht starten." ZZ_PARAGRAPH L"{reason}"
    ZZ_PARAGRAPH L"Bitte verschieben Sie den Ordner in einen eigenen Ordner, zum Beispiel "
    L"C:\\Spiele\\Zolvan, und starten Sie Zolvan.exe von dort.",
    L"DOSBox kann den Ordner {folder} nicht verwenden, da sein Pfad zu lang ist oder Zeichen enthält, die "
    L"DOSBox nicht lesen kann. Daher kann Zolvan Zazo nicht starten."
    ZZ_PARAGRAPH L"Bitte verschieben Sie den Ordner an einen kürzeren Pfad, zum Beispiel "
    L"C:\\Spiele\\Zolvan, oder geben Sie ihm einen Namen ohne Umlaute und Sonderzeichen, und starten Sie "
    L"Zolvan.exe von dort.",
    L"Auf {volume} ist nicht genug Speicherplatz für die Spieldateien von Zolvan Zazo frei, daher kann das "
    L"Spiel nicht starten. Sie benötigen {needed} in {folder}, frei sind nur {free}."
    ZZ_PARAGRAPH L"Bitte geben Sie Speicherplatz auf {volume} frei und starten Sie Zolvan.exe erneut. Die "
    L"Spieldateien werden wieder gelöscht, wenn das Spiel endet.",
    L"Die Datei {file} konnte nicht von der CD gelesen werden, daher kann Zolvan Zazo nicht starten."
    ZZ_PARAGRAPH L"{reason}"
    ZZ_PARAGRAPH L"Die CD ist vielleicht verschmutzt oder zerkratzt. Bitte reinigen Sie sie mit einem "
    L"weichen, trockenen Tuch von der Mitte nach außen und starten Sie Zolvan.exe erneut.",
    L"Die CD von Zolvan Zazo ist nicht mehr in {drive}, daher konnte die Datei {file} nicht kopiert werden "
    L"und das Spiel kann nicht starten." ZZ_PARAGRAPH L"{reason}"
    ZZ_PARAGRAPH L"Bitte legen Sie die CD wieder ein und starten Sie Zolvan.exe erneut.",
};

#undef ZZ_PARAGRAPH

}  // namespace

const TextTable& TextsIn(Language language)
{
    switch (language) {
    case Language::kFrench:
        return kFrench;
    case Language::kGerman:
        return kGerman;
    case Language::kEnglish:
        break;
    }
    return kEnglish;
}

}  // namespace zolvan
