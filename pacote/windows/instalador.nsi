; The Windows installer of the clinic program, made by scripts/windows.sh:
;   makensis -INPUTCHARSET UTF8 -DVERSAO=<x.y> -DVERSAO4=<x.y.z.w> -DPASTA=<assembled program folder>
;            -DICONE=<.ico> -DMARCA=<instalado.txt> -DSAIDA=<installer .exe> instalador.nsi
; Installs the program folder under Program Files with the mark of an installed copy (so its data
; goes to each user's %APPDATA%), a Start menu entry and a desktop shortcut, and an uninstaller
; that removes the program and leaves the data. `/S` installs (and uninstalls) silently.

; A 64-bit installer for the 64-bit program (and it needs no 32-bit support from Windows or Wine).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"

!define NOME "Clínica"
!define CHAVE_DESINSTALAR "Software\Microsoft\Windows\CurrentVersion\Uninstall\ClinicaQuelvara"

Name "${NOME}"
OutFile "${SAIDA}"
InstallDir "$PROGRAMFILES64\Clinica"
InstallDirRegKey HKLM "${CHAVE_DESINSTALAR}" "InstallLocation"
BrandingText "Quelvara"

VIProductVersion "${VERSAO4}"
VIAddVersionKey /LANG=1046 "ProductName" "${NOME}"
VIAddVersionKey /LANG=1046 "CompanyName" "Quelvara"
VIAddVersionKey /LANG=1046 "LegalCopyright" "© Quelvara"
VIAddVersionKey /LANG=1046 "FileDescription" "Instalador da Clínica"
VIAddVersionKey /LANG=1046 "FileVersion" "${VERSAO}"
VIAddVersionKey /LANG=1046 "ProductVersion" "${VERSAO}"

!define MUI_ICON "${ICONE}"
!define MUI_UNICON "${ICONE}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\clinica_desktop.exe"
!include "textos_pt_br.nsh"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_UNPAGE_FINISH
!insertmacro MUI_LANGUAGE "PortugueseBR"
; The folder chooser's line ("Selecione a pasta para instalar...") has no Modern UI setting.
LangString ^DirBrowseText ${LANG_PORTUGUESEBR} "Selecione a pasta para instalar a ${NOME}:"

Section "Programa"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  ; The assembled folder as it runs, without data of a trial run.
  File /r /x dados_local "${PASTA}\*.*"
  File "${MARCA}"
  WriteUninstaller "$INSTDIR\desinstalar.exe"

  CreateShortcut "$SMPROGRAMS\${NOME}.lnk" "$INSTDIR\clinica_desktop.exe" "" "$INSTDIR\clinica_desktop.exe" 0
  CreateShortcut "$DESKTOP\${NOME}.lnk" "$INSTDIR\clinica_desktop.exe" "" "$INSTDIR\clinica_desktop.exe" 0

  WriteRegStr HKLM "${CHAVE_DESINSTALAR}" "DisplayName" "${NOME}"
  WriteRegStr HKLM "${CHAVE_DESINSTALAR}" "DisplayVersion" "${VERSAO}"
  WriteRegStr HKLM "${CHAVE_DESINSTALAR}" "Publisher" "Quelvara"
  WriteRegStr HKLM "${CHAVE_DESINSTALAR}" "DisplayIcon" "$INSTDIR\clinica_desktop.exe"
  WriteRegStr HKLM "${CHAVE_DESINSTALAR}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${CHAVE_DESINSTALAR}" "UninstallString" '"$INSTDIR\desinstalar.exe"'
  WriteRegStr HKLM "${CHAVE_DESINSTALAR}" "QuietUninstallString" '"$INSTDIR\desinstalar.exe" /S'
  WriteRegDWORD HKLM "${CHAVE_DESINSTALAR}" "NoModify" 1
  WriteRegDWORD HKLM "${CHAVE_DESINSTALAR}" "NoRepair" 1
SectionEnd

; Removes what the installer put there, by name; the patients' data lives in each user's
; %APPDATA% and is not touched (nor is anything else left in the program folder), which the
; confirmation, the last page and the details say.
Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${NOME}.lnk"
  Delete "$DESKTOP\${NOME}.lnk"
  RMDir /r "$INSTDIR\kv"
  RMDir /r "$INSTDIR\imagens_odonto"
  RMDir /r "$INSTDIR\icones"
  RMDir /r "$INSTDIR\bin"
  RMDir /r "$INSTDIR\platforms"
  RMDir /r "$INSTDIR\styles"
  RMDir /r "$INSTDIR\imageformats"
  RMDir /r "$INSTDIR\translations"
  RMDir /r "$INSTDIR\manual"
  Delete "$INSTDIR\*.dll"
  Delete "$INSTDIR\clinica_desktop.exe"
  Delete "$INSTDIR\tema.qss"
  Delete "$INSTDIR\LICENCA_DEJAVU.txt"
  Delete "$INSTDIR\instalado.txt"
  Delete "$INSTDIR\desinstalar.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${CHAVE_DESINSTALAR}"
  DetailPrint "Os dados dos pacientes foram mantidos em ${DADOS_DO_USUARIO} de cada usuário."
SectionEnd
