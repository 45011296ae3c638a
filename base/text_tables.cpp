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
    ZZ_PARAGRAPH L"Please free some space on {volume} and start {launcher} again.",
    L"The file {file} could not be written, so Zolvan Zazo cannot start." ZZ_PARAGRAPH L"{reason}"
    ZZ_PARAGRAPH L"Another program is using the file. Please close that program and start {launcher} again.",
    L"DOSBox could not be started from {program}." ZZ_PARAGRAPH L"{reason}",
    L"{system} does not let Zolvan Zazo write in its folder {folder}, so the game cannot start."
    ZZ_PARAGRAPH L"{reason}"
    ZZ_PARAGRAPH L"Please move the folder to one of your own, for example {example}, and start "
    L"{launcher} from there.",
    L"DOSBox cannot use the folder {folder}, whose path is too long or has letters that DOSBox cannot "
    L"read, so Zolvan Zazo cannot start."
    ZZ_PARAGRAPH L"Please move the folder to a shorter path, for example {example}, or rename it "
    L"with plain letters, and start {launcher} from there.",
    L"There is not enough free space on {volume} for the game files of Zolvan Zazo, so the game cannot "
    L"start. They need {needed} in {folder}, and {free} are free."
    ZZ_PARAGRAPH L"Please free some space on {volume} and start {launcher} again. The game files are "
    L"deleted again when the game ends.",
    L"The file {file} could not be read from the CD, so Zolvan Zazo cannot start." ZZ_PARAGRAPH L"{reason}"
    ZZ_PARAGRAPH L"The CD may be dirty or scratched. Please wipe it clean with a soft, dry cloth, from the "
    L"middle outwards, and start {launcher} again.",
    L"The CD of Zolvan Zazo is no longer in {drive}, so the file {file} could not be copied and the game "
    L"cannot start." ZZ_PARAGRAPH L"{reason}"
    ZZ_PARAGRAPH L"Please put the CD back in and start {launcher} again.",
    L"The folder {folder} holds more than one CD image:{names}"
    ZZ_PARAGRAPH L"Zolvan Zazo plays from one image only. Please keep the image of the Zolvan Zazo CD in the "
    L"folder, move the others elsewhere, and start {launcher} again.",
    L"The CD image {image} could not be opened, so Zolvan Zazo cannot start." ZZ_PARAGRAPH L"{reason}",
    L"The CD image {image} is not of the Zolvan Zazo CD: it holds no \\QEB\\ZOLQEB.EXE, so the game cannot "
    L"start." ZZ_PARAGRAPH L"Please put an image of the Zolvan Zazo CD in its place, or insert the CD, and "
    L"start {launcher} again.",
    L"The CD image {image} names the file {file}, which is not in {folder}, so Zolvan Zazo cannot start."
    ZZ_PARAGRAPH L"Please put {file} beside the image, and start {launcher} again.",
    L"The CD image {image} cannot be read: {problem}. Zolvan Zazo cannot start from it."
    ZZ_PARAGRAPH L"Please make the image anew from the CD of Zolvan Zazo, or insert the CD, and start "
    L"{launcher} again.",
    {
        L"it ends before the end of the CD it describes",
        L"it is not an image of a CD",
        L"its directories point outside the image",
        L"a directory in it contains itself",
        L"it gives lengths that no CD can hold",
        L"its sectors are of a kind that DOSBox cannot read",
        L"it is not a CUE sheet that DOSBox can read",
        L"it has no data track",
        L"it names a file outside its own folder",
        L"it names a file with letters other than plain ones",
    },
    L"The file {file} could not be read from the CD image {image}, so Zolvan Zazo cannot start."
    ZZ_PARAGRAPH L"{reason}"
    ZZ_PARAGRAPH L"Please make the image anew from the CD of Zolvan Zazo, or insert the CD, and start "
    L"{launcher} again.",
    L"DOSBox cannot use the CD image {image}, whose path is too long or has letters that DOSBox cannot "
    L"read, so Zolvan Zazo cannot start."
    ZZ_PARAGRAPH L"Please rename the image with a short name of plain letters, such as ZOLVAN.ISO, or move "
    L"the folder to a shorter path, for example {example}, and start {launcher} again.",
    L"The file {image} is a CD image of a kind that DOSBox cannot play, so Zolvan Zazo cannot start. DOSBox "
    L"plays an ISO image, or a CUE sheet together with the files it names, such as a BIN file."
    ZZ_PARAGRAPH L"Please make a CUE/BIN or ISO image from the CD of Zolvan Zazo, or, for a BIN file, keep its "
    L"CUE sheet beside it, or insert the CD, and start {launcher} again.",
    L"The file's data could not be found on the CD.",
    L"Line {line} of the settings file {file} is not one that Zolvan Zazo can read, so the game cannot start:"
    ZZ_PARAGRAPH L"{text}"
    ZZ_PARAGRAPH L"Each line must be a section such as [sdl], a setting such as fullscreen=false below a "
    L"section, a comment that begins with #, or empty. Please correct the line, or put # in front of it, and "
    L"start {launcher} again.",
    L"Line {line} of the settings file {file} begins an [autoexec] section, so Zolvan Zazo cannot start."
    ZZ_PARAGRAPH L"Zolvan Zazo writes the [autoexec] lines itself: they start the game and delete its copied "
    L"files when it ends. Please remove the section and its lines from the file, and start {launcher} again.",
    L"Line {line} of the settings file {file} has letters that DOSBox cannot read, so Zolvan Zazo cannot "
    L"start:" ZZ_PARAGRAPH L"{text}"
    ZZ_PARAGRAPH L"Please write the line in plain letters and start {launcher} again.",
    L"The settings file {file} could not be read, so Zolvan Zazo cannot start." ZZ_PARAGRAPH L"{reason}"
    ZZ_PARAGRAPH L"Please close the program that may be using it, or delete the file to play with the usual "
    L"settings, and start {launcher} again.",
    L"The file is larger than 1 MB, far more than any settings file.",
    L"The CD image {image} names the music file {file}, which DOSBox cannot play: it is not an Ogg Vorbis, "
    L"Opus, FLAC, MP3, WAV or AIFF file, its sound is stored in a way DOSBox does not decode (more than eight "
    L"channels, or a WAV or AIFF file compressed in another way), or it is damaged. Zolvan Zazo cannot start "
    L"from it."
    ZZ_PARAGRAPH L"Please put the track in its place as an OGG, OPUS, FLAC, MP3, WAV or AIFF file, or make the "
    L"image anew from the CD of Zolvan Zazo, or insert the CD, and start {launcher} again.",
    L"Zolvan Zazo will start, but without its music: {system} does not let you read the CD drive {device}, "
    L"from which the game reads its music and some of its data."
    ZZ_PARAGRAPH L"To hear the music, please add yourself to the group {group}, whose members may read the "
    L"drive. Type this line in a terminal, then log out and back in, or restart the computer:"
    ZZ_PARAGRAPH L"sudo usermod -aG {group} $USER"
    ZZ_PARAGRAPH L"On a Steam Deck, type it in Konsole in Desktop Mode; if you have never set a password "
    L"there, first set one with passwd.",
    L"Zolvan Zazo will start, but without its music: {system} does not let you read the CD drive {device}, "
    L"from which the game reads its music and some of its data."
    ZZ_PARAGRAPH L"To hear the music, please ask whoever looks after this computer to let you read {device}.",
    L"Games"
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
    ZZ_PARAGRAPH L"Veuillez libérer de la place sur {volume}, puis relancer {launcher}.",
    L"Le fichier {file} n'a pas pu être écrit, Zolvan Zazo ne peut donc pas démarrer."
    ZZ_PARAGRAPH L"{reason}"
    ZZ_PARAGRAPH L"Un autre programme utilise ce fichier. Veuillez fermer ce programme, puis relancer "
    L"{launcher}.",
    L"DOSBox n'a pas pu être lancé à partir de {program}." ZZ_PARAGRAPH L"{reason}",
    L"{system} n'autorise pas Zolvan Zazo à écrire dans son dossier {folder}, le jeu ne peut donc pas "
    L"démarrer." ZZ_PARAGRAPH L"{reason}"
    ZZ_PARAGRAPH L"Veuillez déplacer le dossier vers un dossier personnel, par exemple {example}, "
    L"puis lancer {launcher} depuis ce nouvel emplacement.",
    L"DOSBox ne peut pas utiliser le dossier {folder}, dont le chemin est trop long ou contient des "
    L"caractères que DOSBox ne sait pas lire, Zolvan Zazo ne peut donc pas démarrer."
    ZZ_PARAGRAPH L"Veuillez déplacer le dossier vers un chemin plus court, par exemple {example}, ou "
    L"le renommer sans accents ni caractères spéciaux, puis lancer {launcher} depuis ce nouvel "
    L"emplacement.",
    L"Il n'y a pas assez d'espace libre sur {volume} pour les fichiers du jeu Zolvan Zazo, le jeu ne peut "
    L"donc pas démarrer. Il leur faut {needed} dans {folder}, et seuls {free} sont libres."
    ZZ_PARAGRAPH L"Veuillez libérer de la place sur {volume}, puis relancer {launcher}. Les fichiers du jeu "
    L"sont de nouveau supprimés quand le jeu se termine.",
    L"Le fichier {file} n'a pas pu être lu sur le CD, Zolvan Zazo ne peut donc pas démarrer."
    ZZ_PARAGRAPH L"{reason}"
    ZZ_PARAGRAPH L"Le CD est peut-être sale ou rayé. Veuillez le nettoyer avec un chiffon doux et sec, du "
    L"centre vers le bord, puis relancer {launcher}.",
    L"Le CD de Zolvan Zazo n'est plus dans {drive}, le fichier {file} n'a donc pas pu être copié et le jeu "
    L"ne peut pas démarrer." ZZ_PARAGRAPH L"{reason}"
    ZZ_PARAGRAPH L"Veuillez remettre le CD dans le lecteur, puis relancer {launcher}.",
    L"Le dossier {folder} contient plus d'une image de CD :{names}"
    ZZ_PARAGRAPH L"Zolvan Zazo ne démarre qu'à partir d'une seule image. Veuillez garder dans le dossier "
    L"l'image du CD de Zolvan Zazo, déplacer les autres ailleurs, puis relancer {launcher}.",
    L"L'image de CD {image} n'a pas pu être ouverte, Zolvan Zazo ne peut donc pas démarrer."
    ZZ_PARAGRAPH L"{reason}",
    L"L'image de CD {image} n'est pas celle du CD de Zolvan Zazo : elle ne contient pas \\QEB\\ZOLQEB.EXE, "
    L"le jeu ne peut donc pas démarrer."
    ZZ_PARAGRAPH L"Veuillez la remplacer par une image du CD de Zolvan Zazo, ou insérer le CD, puis relancer "
    L"{launcher}.",
    L"L'image de CD {image} désigne le fichier {file}, qui ne se trouve pas dans {folder}, Zolvan Zazo ne "
    L"peut donc pas démarrer."
    ZZ_PARAGRAPH L"Veuillez placer {file} à côté de l'image, puis relancer {launcher}.",
    L"L'image de CD {image} ne peut pas être lue : {problem}. Zolvan Zazo ne peut pas démarrer à partir "
    L"de celle-ci."
    ZZ_PARAGRAPH L"Veuillez refaire l'image à partir du CD de Zolvan Zazo, ou insérer le CD, puis relancer "
    L"{launcher}.",
    {
        L"elle s'arrête avant la fin du CD qu'elle décrit",
        L"ce n'est pas une image de CD",
        L"ses dossiers pointent hors de l'image",
        L"un de ses dossiers se contient lui-même",
        L"elle indique des tailles qu'aucun CD ne peut contenir",
        L"ses secteurs sont d'un type que DOSBox ne sait pas lire",
        L"ce n'est pas une feuille CUE que DOSBox sait lire",
        L"elle n'a pas de piste de données",
        L"elle désigne un fichier hors de son propre dossier",
        L"elle désigne un fichier dont le nom contient des accents ou des caractères spéciaux",
    },
    L"Le fichier {file} n'a pas pu être lu dans l'image de CD {image}, Zolvan Zazo ne peut donc pas "
    L"démarrer." ZZ_PARAGRAPH L"{reason}"
    ZZ_PARAGRAPH L"Veuillez refaire l'image à partir du CD de Zolvan Zazo, ou insérer le CD, puis relancer "
    L"{launcher}.",
    L"DOSBox ne peut pas utiliser l'image de CD {image}, dont le chemin est trop long ou contient des "
    L"caractères que DOSBox ne sait pas lire, Zolvan Zazo ne peut donc pas démarrer."
    ZZ_PARAGRAPH L"Veuillez donner à l'image un nom court sans accents ni caractères spéciaux, par exemple "
    L"ZOLVAN.ISO, ou déplacer le dossier vers un chemin plus court, par exemple {example}, puis "
    L"relancer {launcher}.",
    L"Le fichier {image} est une image de CD d'un type que DOSBox ne sait pas lire, Zolvan Zazo ne peut donc "
    L"pas démarrer. DOSBox lit une image ISO, ou une feuille CUE accompagnée des fichiers qu'elle désigne, "
    L"comme un fichier BIN."
    ZZ_PARAGRAPH L"Veuillez créer une image CUE/BIN ou ISO à partir du CD de Zolvan Zazo, ou, pour un fichier "
    L"BIN, placer sa feuille CUE à côté, ou insérer le CD, puis relancer {launcher}.",
    L"Les données du fichier sont introuvables sur le CD.",
    L"La ligne {line} du fichier de réglages {file} n'est pas une ligne que Zolvan Zazo sait lire, le jeu ne "
    L"peut donc pas démarrer :" ZZ_PARAGRAPH L"{text}"
    ZZ_PARAGRAPH L"Chaque ligne doit être une section comme [sdl], un réglage comme fullscreen=false sous une "
    L"section, un commentaire commençant par #, ou rester vide. Veuillez corriger la ligne, ou placer # devant, "
    L"puis relancer {launcher}.",
    L"La ligne {line} du fichier de réglages {file} ouvre une section [autoexec], Zolvan Zazo ne peut donc pas "
    L"démarrer."
    ZZ_PARAGRAPH L"Zolvan Zazo écrit lui-même les lignes de [autoexec] : elles lancent le jeu et suppriment ses "
    L"fichiers copiés quand il se termine. Veuillez retirer la section et ses lignes du fichier, puis relancer "
    L"{launcher}.",
    L"La ligne {line} du fichier de réglages {file} contient des caractères que DOSBox ne sait pas lire, "
    L"Zolvan Zazo ne peut donc pas démarrer :" ZZ_PARAGRAPH L"{text}"
    ZZ_PARAGRAPH L"Veuillez écrire la ligne sans accents ni caractères spéciaux, puis relancer {launcher}.",
    L"Le fichier de réglages {file} n'a pas pu être lu, Zolvan Zazo ne peut donc pas démarrer."
    ZZ_PARAGRAPH L"{reason}"
    ZZ_PARAGRAPH L"Veuillez fermer le programme qui l'utilise peut-être, ou supprimer le fichier pour jouer "
    L"avec les réglages habituels, puis relancer {launcher}.",
    L"Le fichier dépasse 1 Mo, bien plus qu'aucun fichier de réglages.",
    L"L'image de CD {image} désigne le fichier de musique {file}, que DOSBox ne sait pas lire : ce n'est pas "
    L"un fichier Ogg Vorbis, Opus, FLAC, MP3, WAV ou AIFF, son son est enregistré d'une façon que DOSBox ne "
    L"décode pas (plus de huit canaux, ou un fichier WAV ou AIFF compressé autrement), ou il est endommagé. "
    L"Zolvan Zazo ne peut pas démarrer à partir de cette image."
    ZZ_PARAGRAPH L"Veuillez mettre à sa place la piste en fichier OGG, OPUS, FLAC, MP3, WAV ou AIFF, ou refaire "
    L"l'image à partir du CD de Zolvan Zazo, ou insérer le CD, puis relancer {launcher}.",
    L"Zolvan Zazo va démarrer, mais sans sa musique : {system} ne vous permet pas de lire le lecteur de CD "
    L"{device}, où le jeu lit sa musique et une partie de ses données."
    ZZ_PARAGRAPH L"Pour entendre la musique, veuillez vous ajouter au groupe {group}, dont les membres peuvent "
    L"lire le lecteur. Tapez cette ligne dans un terminal, puis fermez votre session et rouvrez-la, ou "
    L"redémarrez l'ordinateur :"
    ZZ_PARAGRAPH L"sudo usermod -aG {group} $USER"
    ZZ_PARAGRAPH L"Sur un Steam Deck, tapez-la dans Konsole, en mode Bureau ; si vous n'y avez jamais défini de "
    L"mot de passe, définissez-en d'abord un avec passwd.",
    L"Zolvan Zazo va démarrer, mais sans sa musique : {system} ne vous permet pas de lire le lecteur de CD "
    L"{device}, où le jeu lit sa musique et une partie de ses données."
    ZZ_PARAGRAPH L"Pour entendre la musique, veuillez demander à la personne qui s'occupe de cet ordinateur de "
    L"vous permettre de lire {device}.",
    L"Jeux"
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
    ZZ_PARAGRAPH L"Bitte geben Sie Speicherplatz auf {volume} frei und starten Sie {launcher} erneut.",
    L"Die Datei {file} konnte nicht geschrieben werden, daher kann Zolvan Zazo nicht starten."
    ZZ_PARAGRAPH L"{reason}"
    ZZ_PARAGRAPH L"Ein anderes Programm verwendet die Datei. Bitte schließen Sie dieses Programm und "
    L"starten Sie {launcher} erneut.",
    L"DOSBox konnte nicht aus {program} gestartet werden." ZZ_PARAGRAPH L"{reason}",
    L"{system} erlaubt Zolvan Zazo nicht, in seinem Ordner {folder} zu schreiben, daher kann das Spiel "
    L"nicht starten." ZZ_PARAGRAPH L"{reason}"
    ZZ_PARAGRAPH L"Bitte verschieben Sie den Ordner in einen eigenen Ordner, zum Beispiel "
    L"{example}, und starten Sie {launcher} von dort.",
    L"DOSBox kann den Ordner {folder} nicht verwenden, da sein Pfad zu lang ist oder Zeichen enthält, die "
    L"DOSBox nicht lesen kann. Daher kann Zolvan Zazo nicht starten."
    ZZ_PARAGRAPH L"Bitte verschieben Sie den Ordner an einen kürzeren Pfad, zum Beispiel "
    L"{example}, oder geben Sie ihm einen Namen ohne Umlaute und Sonderzeichen, und starten Sie "
    L"{launcher} von dort.",
    L"Auf {volume} ist nicht genug Speicherplatz für die Spieldateien von Zolvan Zazo frei, daher kann das "
    L"Spiel nicht starten. Sie benötigen {needed} in {folder}, frei sind nur {free}."
    ZZ_PARAGRAPH L"Bitte geben Sie Speicherplatz auf {volume} frei und starten Sie {launcher} erneut. Die "
    L"Spieldateien werden wieder gelöscht, wenn das Spiel endet.",
    L"Die Datei {file} konnte nicht von der CD gelesen werden, daher kann Zolvan Zazo nicht starten."
    ZZ_PARAGRAPH L"{reason}"
    ZZ_PARAGRAPH L"Die CD ist vielleicht verschmutzt oder zerkratzt. Bitte reinigen Sie sie mit einem "
    L"weichen, trockenen Tuch von der Mitte nach außen und starten Sie {launcher} erneut.",
    L"Die CD von Zolvan Zazo ist nicht mehr in {drive}, daher konnte die Datei {file} nicht kopiert werden "
    L"und das Spiel kann nicht starten." ZZ_PARAGRAPH L"{reason}"
    ZZ_PARAGRAPH L"Bitte legen Sie die CD wieder ein und starten Sie {launcher} erneut.",
    L"Der Ordner {folder} enthält mehr als ein CD-Abbild:{names}"
    ZZ_PARAGRAPH L"Zolvan Zazo startet nur von einem einzigen Abbild. Bitte behalten Sie das Abbild der CD "
    L"von Zolvan Zazo im Ordner, verschieben Sie die anderen an einen anderen Ort und starten Sie {launcher} "
    L"erneut.",
    L"Das CD-Abbild {image} konnte nicht geöffnet werden, daher kann Zolvan Zazo nicht starten."
    ZZ_PARAGRAPH L"{reason}",
    L"Das CD-Abbild {image} ist kein Abbild der CD von Zolvan Zazo: Es enthält kein \\QEB\\ZOLQEB.EXE, "
    L"daher kann das Spiel nicht starten."
    ZZ_PARAGRAPH L"Bitte ersetzen Sie es durch ein Abbild der CD von Zolvan Zazo oder legen Sie die CD ein, "
    L"und starten Sie {launcher} erneut.",
    L"Das CD-Abbild {image} nennt die Datei {file}, die nicht in {folder} liegt, daher kann Zolvan Zazo "
    L"nicht starten."
    ZZ_PARAGRAPH L"Bitte legen Sie {file} neben das Abbild und starten Sie {launcher} erneut.",
    L"Das CD-Abbild {image} kann nicht gelesen werden: {problem}. Zolvan Zazo kann nicht davon starten."
    ZZ_PARAGRAPH L"Bitte erstellen Sie das Abbild neu von der CD von Zolvan Zazo oder legen Sie die CD ein, "
    L"und starten Sie {launcher} erneut.",
    {
        L"es endet vor dem Ende der CD, die es beschreibt",
        L"es ist kein Abbild einer CD",
        L"seine Ordner verweisen auf Stellen außerhalb des Abbilds",
        L"einer seiner Ordner enthält sich selbst",
        L"es nennt Größen, die keine CD fassen kann",
        L"seine Sektoren sind von einer Art, die DOSBox nicht lesen kann",
        L"es ist keine CUE-Datei, die DOSBox lesen kann",
        L"es hat keine Datenspur",
        L"es nennt eine Datei außerhalb seines eigenen Ordners",
        L"es nennt eine Datei, deren Name Umlaute oder Sonderzeichen enthält",
    },
    L"Die Datei {file} konnte nicht aus dem CD-Abbild {image} gelesen werden, daher kann Zolvan Zazo nicht "
    L"starten." ZZ_PARAGRAPH L"{reason}"
    ZZ_PARAGRAPH L"Bitte erstellen Sie das Abbild neu von der CD von Zolvan Zazo oder legen Sie die CD ein, "
    L"und starten Sie {launcher} erneut.",
    L"DOSBox kann das CD-Abbild {image} nicht verwenden, da sein Pfad zu lang ist oder Zeichen enthält, die "
    L"DOSBox nicht lesen kann. Daher kann Zolvan Zazo nicht starten."
    ZZ_PARAGRAPH L"Bitte geben Sie dem Abbild einen kurzen Namen ohne Umlaute und Sonderzeichen, zum Beispiel "
    L"ZOLVAN.ISO, oder verschieben Sie den Ordner an einen kürzeren Pfad, zum Beispiel {example}, "
    L"und starten Sie {launcher} erneut.",
    L"Die Datei {image} ist ein CD-Abbild einer Art, die DOSBox nicht lesen kann, daher kann Zolvan Zazo "
    L"nicht starten. DOSBox liest ein ISO-Abbild oder eine CUE-Datei zusammen mit den Dateien, die sie nennt, "
    L"etwa einer BIN-Datei."
    ZZ_PARAGRAPH L"Bitte erstellen Sie ein CUE/BIN- oder ISO-Abbild von der CD von Zolvan Zazo, legen Sie zu "
    L"einer BIN-Datei ihre CUE-Datei daneben oder legen Sie die CD ein, und starten Sie {launcher} erneut.",
    L"Die Daten der Datei wurden auf der CD nicht gefunden.",
    L"Zeile {line} der Einstellungsdatei {file} kann Zolvan Zazo nicht lesen, daher kann das Spiel nicht "
    L"starten:" ZZ_PARAGRAPH L"{text}"
    ZZ_PARAGRAPH L"Jede Zeile muss ein Abschnitt wie [sdl] sein, eine Einstellung wie fullscreen=false unter "
    L"einem Abschnitt, ein Kommentar, der mit # beginnt, oder leer. Bitte berichtigen Sie die Zeile oder setzen "
    L"Sie # davor, und starten Sie {launcher} erneut.",
    L"Zeile {line} der Einstellungsdatei {file} beginnt einen Abschnitt [autoexec], daher kann Zolvan Zazo "
    L"nicht starten."
    ZZ_PARAGRAPH L"Die Zeilen von [autoexec] schreibt Zolvan Zazo selbst: Sie starten das Spiel und löschen "
    L"seine kopierten Dateien, wenn es endet. Bitte entfernen Sie den Abschnitt und seine Zeilen aus der Datei "
    L"und starten Sie {launcher} erneut.",
    L"Zeile {line} der Einstellungsdatei {file} enthält Zeichen, die DOSBox nicht lesen kann, daher kann "
    L"Zolvan Zazo nicht starten:" ZZ_PARAGRAPH L"{text}"
    ZZ_PARAGRAPH L"Bitte schreiben Sie die Zeile ohne Umlaute und Sonderzeichen und starten Sie {launcher} "
    L"erneut.",
    L"Die Einstellungsdatei {file} konnte nicht gelesen werden, daher kann Zolvan Zazo nicht starten."
    ZZ_PARAGRAPH L"{reason}"
    ZZ_PARAGRAPH L"Bitte schließen Sie das Programm, das sie vielleicht verwendet, oder löschen Sie die Datei, "
    L"um mit den üblichen Einstellungen zu spielen, und starten Sie {launcher} erneut.",
    L"Die Datei ist größer als 1 MB, weit mehr als jede Einstellungsdatei.",
    L"Das CD-Abbild {image} nennt die Musikdatei {file}, die DOSBox nicht abspielen kann: Sie ist keine "
    L"Ogg-Vorbis-, Opus-, FLAC-, MP3-, WAV- oder AIFF-Datei, ihr Klang ist auf eine Weise gespeichert, die "
    L"DOSBox nicht dekodiert (mehr als acht Kanäle oder eine anders komprimierte WAV- oder AIFF-Datei), oder "
    L"sie ist beschädigt. Zolvan Zazo kann nicht davon starten."
    ZZ_PARAGRAPH L"Bitte legen Sie die Spur als OGG-, OPUS-, FLAC-, MP3-, WAV- oder AIFF-Datei an ihre Stelle, "
    L"erstellen Sie das Abbild neu von der CD von Zolvan Zazo oder legen Sie die CD ein, und starten Sie "
    L"{launcher} erneut.",
    L"Zolvan Zazo startet, aber ohne seine Musik: {system} erlaubt Ihnen nicht, das CD-Laufwerk {device} "
    L"zu lesen, von dem das Spiel seine Musik und einen Teil seiner Daten liest."
    ZZ_PARAGRAPH L"Um die Musik zu hören, fügen Sie sich bitte der Gruppe {group} hinzu, deren Mitglieder das "
    L"Laufwerk lesen dürfen. Geben Sie diese Zeile in einem Terminal ein, und melden Sie sich dann ab und "
    L"wieder an oder starten Sie den Computer neu:"
    ZZ_PARAGRAPH L"sudo usermod -aG {group} $USER"
    ZZ_PARAGRAPH L"Auf einem Steam Deck geben Sie sie im Desktop-Modus in Konsole ein; haben Sie dort noch nie "
    L"ein Passwort festgelegt, legen Sie zuerst mit passwd eines fest.",
    L"Zolvan Zazo startet, aber ohne seine Musik: {system} erlaubt Ihnen nicht, das CD-Laufwerk {device} "
    L"zu lesen, von dem das Spiel seine Musik und einen Teil seiner Daten liest."
    ZZ_PARAGRAPH L"Um die Musik zu hören, bitten Sie die Person, die diesen Computer betreut, Ihnen das "
    L"Lesen von {device} zu erlauben.",
    L"Spiele"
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
