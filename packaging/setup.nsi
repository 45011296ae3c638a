; The setup program of Zolvan Zazo, built by cpack beside the players' zip
; (packaging/make_setup.cmake): it installs the zip's content for this user,
; with Start-menu shortcuts to the game and to the player's settings file,
; and an uninstaller that keeps the saved games and changed settings.
;
; Defines from the build: FILES (the generated list of the zip's files and
; folders, in InstallFiles and RemoveFiles), SETTINGS (the settings file as
; shipped), PLUGIN_DIR (the folder of
; zolvan_setup.dll, packaging/setup_plugin.cpp), ICON, OUTFILE.
;
; The launcher writes into its own folder, so the folder must be one this
; user may write in: the default is the user's own programs folder, and the
; directory page refuses any other folder where that fails (Program Files, on
; a Windows that protects it), as the launcher itself would.

Unicode true
RequestExecutionLevel user
SetCompressor /SOLID lzma
ManifestDPIAware true

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include "${FILES}"
!addplugindir /x86-unicode "${PLUGIN_DIR}"

!define PRODUCT "Zolvan Zazo"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define SHORTCUT "${PRODUCT}.lnk"
; The settings shortcut has the setup's language; the uninstaller, which may
; speak another, removes each language's.
!define SETTINGS_SHORTCUT_EN "${PRODUCT} settings.lnk"
!define SETTINGS_SHORTCUT_FR "Réglages de ${PRODUCT}.lnk"
!define SETTINGS_SHORTCUT_DE "${PRODUCT} Einstellungen.lnk"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} 1.00"

VIProductVersion 1.0.0.0
VIFileVersion 1.0.0.0
VIAddVersionKey /LANG=1033 ProductName "${PRODUCT}"
VIAddVersionKey /LANG=1033 ProductVersion "1.00"
VIAddVersionKey /LANG=1033 FileVersion "1.00"
VIAddVersionKey /LANG=1033 FileDescription "${PRODUCT} setup"
VIAddVersionKey /LANG=1033 LegalCopyright "Copyright (c) 2026 the authors of the Zolvan Zazo launcher, MIT License"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!define MUI_WELCOMEPAGE_TEXT "$(WelcomeText)"
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
!insertmacro MUI_PAGE_DIRECTORY
; The install page stays, with its list, until the player goes on.
!define MUI_FINISHPAGE_NOAUTOCLOSE
!insertmacro MUI_PAGE_INSTFILES
; The finish page's second check box, off by default, makes the desktop shortcut.
!define MUI_FINISHPAGE_SHOWREADME
!define MUI_FINISHPAGE_SHOWREADME_TEXT "$(DesktopShortcut)"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION MakeDesktopShortcut
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "$(UninstallKeeps)"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first is the fallback; otherwise the system's UI language chooses.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "French"
!insertmacro MUI_LANGUAGE "German"

; NSIS's own welcome speaks of system files and restarts, which this setup never touches.
LangString WelcomeText ${LANG_ENGLISH} "Setup will install ${PRODUCT} for you alone, with DOSBox, the emulator the game runs in. It needs no administrator rights.$\r$\n$\r$\nTo play, you need the ${PRODUCT} CD.$\r$\n$\r$\nClick Next to continue."
LangString WelcomeText ${LANG_FRENCH} "Ce programme va installer ${PRODUCT} pour vous seul, avec DOSBox, l'émulateur dans lequel le jeu s'exécute. Il ne demande aucun droit d'administrateur.$\r$\n$\r$\nPour jouer, il vous faut le CD de ${PRODUCT}.$\r$\n$\r$\nCliquez sur Suivant pour continuer."
LangString WelcomeText ${LANG_GERMAN} "Dieses Programm installiert ${PRODUCT} nur für Sie, mit DOSBox, dem Emulator, in dem das Spiel läuft. Es braucht keine Administratorrechte.$\r$\n$\r$\nZum Spielen brauchen Sie die CD von ${PRODUCT}.$\r$\n$\r$\nKlicken Sie auf Weiter, um fortzufahren."

LangString DesktopShortcut ${LANG_ENGLISH} "Create a shortcut on the desktop"
LangString DesktopShortcut ${LANG_FRENCH} "Créer un raccourci sur le bureau"
LangString DesktopShortcut ${LANG_GERMAN} "Verknüpfung auf dem Desktop erstellen"

LangString SettingsShortcut ${LANG_ENGLISH} "${SETTINGS_SHORTCUT_EN}"
LangString SettingsShortcut ${LANG_FRENCH} "${SETTINGS_SHORTCUT_FR}"
LangString SettingsShortcut ${LANG_GERMAN} "${SETTINGS_SHORTCUT_DE}"

LangString CannotWrite ${LANG_ENGLISH} "${PRODUCT} cannot be installed in $INSTDIR, because the game writes into its own folder and Windows does not let you write there: $R0$\r$\n$\r$\nPlease choose a folder of your own, not one under Program Files."
LangString CannotWrite ${LANG_FRENCH} "${PRODUCT} ne peut pas être installé dans $INSTDIR, car le jeu écrit dans son propre dossier et Windows ne vous permet pas d'y écrire : $R0$\r$\n$\r$\nVeuillez choisir un dossier à vous, pas un dossier sous Program Files."
LangString CannotWrite ${LANG_GERMAN} "${PRODUCT} kann nicht in $INSTDIR installiert werden, weil das Spiel in seinen eigenen Ordner schreibt und Windows Ihnen dort das Schreiben nicht erlaubt: $R0$\r$\n$\r$\nBitte wählen Sie einen eigenen Ordner, keinen unter „Programme“."

LangString UninstallKeeps ${LANG_ENGLISH} "${PRODUCT} will be removed from the folder below. Your saved games, your changed settings.txt, and any other file of your own, stay there."
LangString UninstallKeeps ${LANG_FRENCH} "${PRODUCT} va être supprimé du dossier ci-dessous. Vos parties sauvegardées, votre settings.txt modifié et vos autres fichiers y restent."
LangString UninstallKeeps ${LANG_GERMAN} "${PRODUCT} wird aus dem folgenden Ordner entfernt. Ihre gespeicherten Spielstände, Ihre geänderte settings.txt und Ihre anderen Dateien bleiben dort."

LangString GameRunning ${LANG_ENGLISH} "${PRODUCT} is running from $INSTDIR. Please end the game, then uninstall it."
LangString GameRunning ${LANG_FRENCH} "${PRODUCT} est en cours d'exécution depuis $INSTDIR. Veuillez quitter le jeu, puis le désinstaller."
LangString GameRunning ${LANG_GERMAN} "${PRODUCT} läuft gerade aus $INSTDIR. Bitte beenden Sie das Spiel und deinstallieren Sie es dann."

LangString InstallWhileRunning ${LANG_ENGLISH} "${PRODUCT} is running from $INSTDIR. Please end the game, then install it again."
LangString InstallWhileRunning ${LANG_FRENCH} "${PRODUCT} est en cours d'exécution depuis $INSTDIR. Veuillez quitter le jeu, puis relancer l'installation."
LangString InstallWhileRunning ${LANG_GERMAN} "${PRODUCT} läuft gerade aus $INSTDIR. Bitte beenden Sie das Spiel und installieren Sie es dann erneut."

LangString FilesKept ${LANG_ENGLISH} "Your saved games and your other files were kept in $INSTDIR."
LangString FilesKept ${LANG_FRENCH} "Vos parties sauvegardées et vos autres fichiers ont été conservés dans $INSTDIR."
LangString FilesKept ${LANG_GERMAN} "Ihre gespeicherten Spielstände und Ihre anderen Dateien wurden in $INSTDIR aufbewahrt."

; $R0: "" when this user may install into $INSTDIR, else the system's reason;
; $R1: "1" while the game, or its launcher, runs from there (whose files the
; install would replace), else "0".
!macro CheckFolder
    zolvan_setup::CheckFolder "$INSTDIR"
    Pop $R0
    zolvan_setup::GameRunning "$INSTDIR"
    Pop $R1
!macroend

Function .onInit
    ; A silent install has no directory page: the same checks, before anything is written.
    ${If} ${Silent}
        !insertmacro CheckFolder
        ${If} $R0 != ""
        ${OrIf} $R1 == "1"
            SetErrorLevel 2
            Quit
        ${EndIf}
    ${EndIf}
FunctionEnd

Function DirectoryLeave
    !insertmacro CheckFolder
    ${If} $R0 != ""
        MessageBox MB_OK|MB_ICONEXCLAMATION "$(CannotWrite)"
        Abort
    ${ElseIf} $R1 == "1"
        MessageBox MB_OK|MB_ICONEXCLAMATION "$(InstallWhileRunning)"
        Abort
    ${EndIf}
FunctionEnd

Function MakeDesktopShortcut
    SetOutPath "$INSTDIR"
    CreateShortCut "$DESKTOP\${SHORTCUT}" "$INSTDIR\Zolvan.exe" "" "$INSTDIR\Zolvan.exe" 0
FunctionEnd

Section
    SetShellVarContext current
    ; Over an earlier install: the program's files are replaced, all else stays.
    !insertmacro InstallFiles
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    ; The shortcut starts the launcher in its own folder.
    SetOutPath "$INSTDIR"
    CreateShortCut "$SMPROGRAMS\${SHORTCUT}" "$INSTDIR\Zolvan.exe" "" "$INSTDIR\Zolvan.exe" 0
    CreateShortCut "$SMPROGRAMS\$(SettingsShortcut)" "$WINDIR\notepad.exe" '"$INSTDIR\settings.txt"' \
        "$WINDIR\notepad.exe" 0

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "1.00"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Zolvan.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
    ; Not while the game, or its launcher, runs from this folder: the
    ; launcher's own marker tells.
    zolvan_setup::GameRunning "$INSTDIR"
    Pop $0
    ${If} $0 == "1"
        MessageBox MB_OK|MB_ICONEXCLAMATION "$(GameRunning)" /SD IDOK
        SetErrorLevel 2
        Quit
    ${EndIf}
FunctionEnd

; Each file by its name, never by a wildcard: the folder may hold the
; player's saved games and anything else they put there.
Section "Uninstall"
    SetShellVarContext current
    ; What the launcher and the emulator write, and what a run cut short left.
    zolvan_setup::RemoveStagedFiles "$INSTDIR"
    Delete "$INSTDIR\dosbox.conf"
    Delete "$INSTDIR\stdout.txt"
    Delete "$INSTDIR\stderr.txt"
    Delete "$INSTDIR\ZOLVAN.INI"
    !insertmacro RemoveFiles
    Delete "$INSTDIR\Uninstall.exe"
    ; The settings file goes only as shipped: one the player changed stays.
    InitPluginsDir
    File "/oname=$PLUGINSDIR\settings.txt" "${SETTINGS}"
    zolvan_setup::SameContent "$INSTDIR\settings.txt" "$PLUGINSDIR\settings.txt"
    Pop $0
    ${If} $0 == "1"
        Delete "$INSTDIR\settings.txt"
    ${EndIf}

    Delete "$SMPROGRAMS\${SHORTCUT}"
    Delete "$SMPROGRAMS\${SETTINGS_SHORTCUT_EN}"
    Delete "$SMPROGRAMS\${SETTINGS_SHORTCUT_FR}"
    Delete "$SMPROGRAMS\${SETTINGS_SHORTCUT_DE}"
    Delete "$DESKTOP\${SHORTCUT}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"

    ; RemoveFiles took every empty game folder; the folder itself goes only
    ; when nothing is left in it.
    SetOutPath "$TEMP"
    RMDir "$INSTDIR"
    ${If} ${FileExists} "$INSTDIR\*.*"
        DetailPrint "$(FilesKept)"
        MessageBox MB_OK|MB_ICONINFORMATION "$(FilesKept)" /SD IDOK
    ${EndIf}
SectionEnd
