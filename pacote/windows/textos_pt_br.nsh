; The installer's and uninstaller's texts that name the program. NSIS's Portuguese texts treat
; the name as masculine ("do $(^Name)", "O $(^Name) será instalado"), which reads wrong with
; "Clínica": these replace them, made to agree with it. Included before MUI_LANGUAGE, where a
; text defined here wins over the language file's; a page added later needs its texts here too.
; Where the data stays is said by the uninstaller's confirmation and its last page.

!define DADOS_DO_USUARIO "%APPDATA%\Quelvara\clinica_desktop\dados_local"

; The window titles and the folder texts come from NSIS's own table, not from Modern UI.
Caption "Instalação da ${NOME}"
UninstallCaption "Desinstalação da ${NOME}"

!define MUI_TEXT_WELCOME_INFO_TITLE "Bem-vindo ao instalador da ${NOME}"
!define MUI_TEXT_WELCOME_INFO_TEXT "O instalador guiará você durante a instalação da ${NOME}.$\r$\n$\r$\n$_CLICK"
!define MUI_UNTEXT_WELCOME_INFO_TITLE "Bem-vindo ao desinstalador da ${NOME}"
!define MUI_UNTEXT_WELCOME_INFO_TEXT "Este assistente guiará você durante a desinstalação da ${NOME}. Feche a ${NOME} antes de continuar.$\r$\n$\r$\n$_CLICK"

!define MUI_DIRECTORYPAGE_TEXT_TOP "A ${NOME} será instalada na pasta a seguir. Para instalar em uma pasta diferente, clique em Procurar e selecione outra pasta. $_CLICK"
!define MUI_TEXT_DIRECTORY_SUBTITLE "Escolha a pasta na qual instalar a ${NOME}."
!define MUI_UNTEXT_DIRECTORY_SUBTITLE "Escolha a pasta da qual desinstalar a ${NOME}."

!define MUI_TEXT_INSTALLING_SUBTITLE "Por favor, espere enquanto a ${NOME} é instalada."
!define MUI_UNTEXT_UNINSTALLING_SUBTITLE "Por favor, espere enquanto a ${NOME} é desinstalada."

!define MUI_TEXT_FINISH_INFO_TITLE "Concluindo a instalação da ${NOME}"
!define MUI_TEXT_FINISH_INFO_TEXT "A ${NOME} foi instalada no seu computador.$\r$\n$\r$\nClique em Concluir para fechar o instalador."
!define MUI_TEXT_FINISH_INFO_REBOOT "O computador deve ser reiniciado para concluir a instalação da ${NOME}. Deseja reiniciar agora?"
!define MUI_TEXT_FINISH_RUN "&Abrir a ${NOME}"
!define MUI_UNTEXT_FINISH_INFO_TITLE "Concluindo a desinstalação da ${NOME}"
!define MUI_UNTEXT_FINISH_INFO_TEXT "A ${NOME} foi desinstalada do seu computador.$\r$\n$\r$\nOs dados dos pacientes foram mantidos: ficam em ${DADOS_DO_USUARIO} de cada usuário (ou na pasta de dados escolhida na tela de ambiente do programa).$\r$\n$\r$\nClique em Concluir para fechar o desinstalador."
!define MUI_UNTEXT_FINISH_INFO_REBOOT "O computador deve ser reiniciado para concluir a desinstalação da ${NOME}. Deseja reiniciar agora?"

!define MUI_UNTEXT_CONFIRM_TITLE "Desinstalar a ${NOME}"
!define MUI_UNTEXT_CONFIRM_SUBTITLE "Remover a ${NOME} do seu computador. Os dados dos pacientes são mantidos."
!define MUI_UNCONFIRMPAGE_TEXT_TOP "A ${NOME} será desinstalada da pasta a seguir. Os dados dos pacientes não são apagados: ficam em ${DADOS_DO_USUARIO} de cada usuário (ou na pasta de dados escolhida na tela de ambiente do programa). $_CLICK"

!define MUI_TEXT_ABORTWARNING "Tem certeza de que quer sair da instalação da ${NOME}?"
!define MUI_UNTEXT_ABORTWARNING "Tem certeza de que quer sair da desinstalação da ${NOME}?"
