// The clinic program on Windows (run under Wine), driven as a user does from a copy of the
// assembled program folder: a patient saved from the form, the chart annotated and saved
// (JSON and picture), the treatment history PDF printed from the chart screen, the chart's
// PDF exported from the registry, and the real calculator docked by the budget mode. Every
// file is opened through the shell's "open" action, which this test points at a stand-in
// program for PDFs, so no real viewer ever starts.
#include "apoio_e2e.h"
#include "clinica_desktop/core/storage.h"

#include <QDialog>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <optional>
#include <vector>
#include <windows.h>

namespace {

QWidget* janela_visivel(const QString& nome) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->objectName() == nome) return w;
    }
    return nullptr;
}

// A PDF that a viewer can read: its header, its end marker, and some pages between.
void conferir_pdf(const QString& caminho) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-")) << caminho.toStdString();
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF")) << caminho.toStdString();
    EXPECT_TRUE(bytes.contains("/Type /Page")) << caminho.toStdString();
}

// PDFs open with the stand-in opener, which notes each path in `anotacoes`: the file class
// of ".pdf" is pointed at it (Wine reads file classes from the machine's part of the registry
// only) and put back at the end.
class AbridorDoShell {
public:
    explicit AbridorDoShell(const QString& anotacoes) {
        m_antes = ler(L".pdf");
        const QString exe = QDir::toNativeSeparators(QFileInfo(QStringLiteral(ABRIDOR_FALSO)).absoluteFilePath());
        const QString comando = QStringLiteral("\"%1\" \"%2\" \"%3\"").arg(exe, QDir::toNativeSeparators(anotacoes), QStringLiteral("%1"));
        definir(L".pdf", QStringLiteral("ClinicaTeste.pdf"));
        definir(L"ClinicaTeste.pdf\\shell\\open\\command", comando);
    }
    ~AbridorDoShell() {
        RegDeleteTreeW(HKEY_CLASSES_ROOT, L"ClinicaTeste.pdf");
        definir(L".pdf", m_antes);
    }

private:
    static QString ler(const wchar_t* chave) {
        wchar_t valor[512] = {};
        DWORD tamanho = sizeof valor;
        if (RegGetValueW(HKEY_CLASSES_ROOT, chave, nullptr, RRF_RT_REG_SZ, nullptr, valor, &tamanho) != ERROR_SUCCESS)
            return {};
        return QString::fromWCharArray(valor);
    }
    static void definir(const wchar_t* chave, const QString& valor) {
        HKEY h = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, chave, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &h, nullptr), ERROR_SUCCESS);
        const std::wstring v = valor.toStdWString();
        RegSetValueExW(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                       static_cast<DWORD>((v.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(h);
    }
    QString m_antes;
};

void anotar_dente(e2e::Programa& p, const QString& codigo, const QString& texto) {
    SCOPED_TRACE(codigo.toStdString());
    p.clicar(QStringLiteral("odontogramapage"), QStringLiteral("odo_dente_") + codigo);
    QPointer<QDialog> popup = qobject_cast<QDialog*>(janela_visivel(QStringLiteral("odo_popup_dente")));
    ASSERT_NE(popup, nullptr) << "o popup do dente não abriu";
    p.digitar(popup->findChild<QPlainTextEdit*>(QStringLiteral("odo_inp_procedimento")), texto);
    p.clicar(popup->findChild<QWidget*>(QStringLiteral("odo_btn_salvar_dente")));
    EXPECT_TRUE(!popup || !popup->isVisible()) << "o popup do dente não fechou";
}

// The opener's stand-in noted these paths, in this order (it runs apart: wait for it).
QStringList abertos(const QString& anotacoes, int quantos) {
    QStringList linhas;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000) {
        QFile f(anotacoes);
        if (f.open(QIODevice::ReadOnly))
            linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (linhas.size() >= quantos) break;
        apoio::esperar(50);
    }
    for (QString& l : linhas) l = QFileInfo(l.trimmed()).canonicalFilePath();
    return linhas;
}

// The walk, for a program whose data folder (the one holding "dados_local") is `raiz`.
void paciente_odontograma_pdfs_e_calculadora(e2e::Programa& p, const QString& raiz) {
    const auto em = [&](const QString& relativo) { return QDir(raiz).filePath(relativo); };
    const auto ler = [&](const QString& relativo) {
        QFile f(em(relativo));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QTemporaryDir anot;
    const QString anotacoes = anot.filePath(QStringLiteral("abertos.txt"));
    AbridorDoShell abridor(anotacoes);
    MainApp& app = p.iniciar();

    // 1. The reception saves a patient from the form.
    p.clicar(QStringLiteral("ambiente_select"), QStringLiteral("btn_recepcao"));
    ASSERT_EQ(app.tela_atual(), QStringLiteral("fichapage"));
    const QString ficha = QStringLiteral("fichapage");
    p.digitar(ficha, QStringLiteral("inp_nome"), QStringLiteral("João Conceição"));
    p.digitar(ficha, QStringLiteral("inp_cpf"), QStringLiteral("529.982.247-25"));
    p.digitar(ficha, QStringLiteral("inp_telefone"), QStringLiteral("(11) 98888-1111"));
    p.digitar(ficha, QStringLiteral("inp_nascimento"), QStringLiteral("01/02/1990"));
    p.capturar(QStringLiteral("01_ficha"));
    p.clicar(ficha, QStringLiteral("btn_salvar_ficha"));
    EXPECT_TRUE(p.texto_popup().contains(QStringLiteral("Paciente salvo com sucesso"))) << p.texto_popup().toStdString();
    p.capturar(QStringLiteral("02_ficha_salva"));
    p.fechar_popup();
    const QString pasta = QStringLiteral("dados_local/pacientes/joao_conceicao");
    const QByteArray registro = ler(pasta + QStringLiteral("/ficha.json"));
    EXPECT_TRUE(QString::fromUtf8(registro).contains(QStringLiteral("\"nome\": \"João Conceição\""))) << registro.toStdString();
    EXPECT_FALSE(registro.contains('\r'));

    // 2. The chart: the patient found by name, two teeth annotated, the chart saved.
    const QString odo = QStringLiteral("odontogramapage");
    app.mudar_tela(odo);
    p.digitar(odo, QStringLiteral("odo_busca_nome"), QStringLiteral("joão"));
    p.clicar(odo, QStringLiteral("btn_odo_buscar"));
    ASSERT_EQ(app._odo_paciente_atual, QStringLiteral("joao_conceicao"));
    anotar_dente(p, QStringLiteral("36"), QStringLiteral("Restauração em resina"));
    anotar_dente(p, QStringLiteral("11"), QStringLiteral("Clareamento"));
    p.clicar(odo, QStringLiteral("btn_odo_salvar"));
    p.capturar(QStringLiteral("03_odontograma_salvo"));
    const QStringList registros = storage::list_jsons(em(pasta + QStringLiteral("/odontograma")));
    ASSERT_EQ(registros.size(), 1);
    QFile json(registros[0]);
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    const QString conteudo = QString::fromUtf8(json.readAll());
    EXPECT_TRUE(conteudo.contains(QStringLiteral("Restauração em resina"))) << conteudo.toStdString();
    EXPECT_TRUE(conteudo.contains(QStringLiteral("\"dente\": \"11\"")));
    EXPECT_FALSE(conteudo.contains(QLatin1Char('\r')));
    const QImage figura(registros[0].chopped(5) + QStringLiteral(".png"));
    EXPECT_FALSE(figura.isNull());
    EXPECT_GT(figura.width(), 400);

    // 3. The treatment history PDF, printed from the chart screen and opened by the shell.
    QSignalSpy aberto(&app, &MainApp::abridor_terminou);
    p.clicar(odo, QStringLiteral("btn_odo_ficha_atendimento"));
    QWidget* escolha = janela_visivel(QStringLiteral("popup_ficha"));
    ASSERT_NE(escolha, nullptr) << "a escolha de impressão não abriu";
    p.clicar(escolha->findChild<QWidget*>(QStringLiteral("btn_ficha_imprimir")));
    const QStringList historicos = QDir(em(pasta)).entryList({QStringLiteral("ficha_tratamento_*.pdf")}, QDir::Files);
    ASSERT_EQ(historicos.size(), 1);
    const QString historico = em(pasta + QLatin1Char('/') + historicos[0]);
    conferir_pdf(historico);
    ASSERT_TRUE(apoio::esperar_sinais(aberto));
    EXPECT_TRUE(aberto.at(0).at(1).toBool()) << "o shell não abriu o PDF";
    if (p.popup_aberto()) p.fechar_popup();

    // 4. The chart's PDF, exported from the visit listed in the registry.
    const QString cad = QStringLiteral("cadastrospage");
    app.mudar_tela(cad);
    app.cad_selecionar_paciente(QStringLiteral("joao_conceicao"));
    p.capturar(QStringLiteral("04_cadastros"));
    QPushButton* visita = nullptr;
    for (QPushButton* b : app.janela()->findChildren<QPushButton*>()) {
        if (b->property("json_path").toString() == registros[0]) visita = b;
    }
    ASSERT_NE(visita, nullptr) << "o atendimento não está na lista";
    p.clicar(visita);
    const QStringList fichas = QDir(em(pasta + QStringLiteral("/odontograma"))).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    ASSERT_EQ(fichas.size(), 1);
    const QString ficha_pdf = em(pasta + QStringLiteral("/odontograma/") + fichas[0]);
    conferir_pdf(ficha_pdf);
    ASSERT_TRUE(apoio::esperar_sinais(aberto, 2));
    p.capturar(QStringLiteral("05_pdfs_escritos"));

    EXPECT_EQ(abertos(anotacoes, 2), (QStringList{QFileInfo(historico).canonicalFilePath(), QFileInfo(ficha_pdf).canonicalFilePath()}));
    // Kept beside the screenshots, for a look at what a viewer shows.
    const QString capturas = e2e::pasta_capturas(QStringLiteral("windows"));
    for (const QString& pdf : {historico, ficha_pdf}) {
        QFile::remove(QDir(capturas).filePath(QFileInfo(pdf).fileName().section(QLatin1Char('_'), 0, 1) + QStringLiteral(".pdf")));
        QFile::copy(pdf, QDir(capturas).filePath(QFileInfo(pdf).fileName().section(QLatin1Char('_'), 0, 1) + QStringLiteral(".pdf")));
    }

    // 5. The budget mode docks the real calculator of the program folder beside the menu.
    app.mudar_tela(QStringLiteral("orcamentopage"));
    app.set_modo_orcamento(true);
    ASSERT_TRUE(p.esperar_ate([&] { return app.exe_bridge.hwnd.has_value(); }, 20000)) << "a calculadora não abriu";
    apoio::esperar(1000);
    RECT r{};
    ASSERT_TRUE(GetWindowRect(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(*app.exe_bridge.hwnd)), &r));
    const QRect janela = app.janela()->geometry();
    EXPECT_EQ(QPoint(r.left, r.top), QPoint(janela.x() + 280, janela.y()));
    EXPECT_EQ(r.bottom - r.top, std::max(janela.height(), 650));
    p.capturar(QStringLiteral("06_calculadora_ancorada"));
    const auto calculadora = *app.exe_bridge.pid;
    p.encerrar();
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(calculadora));
    if (h) {
        EXPECT_EQ(WaitForSingleObject(h, 3000), WAIT_OBJECT_0) << "a calculadora sobreviveu ao programa";
        CloseHandle(h);
    }
}

TEST(ClinicaNoWindows, PacienteOdontogramaEOsDoisPdfs) {
    e2e::Programa p(QStringLiteral("windows"));
    paciente_odontograma_pdfs_e_calculadora(p, p.base().caminho());
}

// The top-level windows of a process, as the system lists them.
std::vector<HWND> janelas_do_processo(DWORD pid) {
    struct Busca {
        DWORD pid;
        std::vector<HWND> achadas;
    } busca{pid, {}};
    EnumWindows(
        [](HWND h, LPARAM dados) -> BOOL {
            auto* b = reinterpret_cast<Busca*>(dados);
            DWORD dono = 0;
            GetWindowThreadProcessId(h, &dono);
            if (dono == b->pid && IsWindowVisible(h)) b->achadas.push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&busca));
    return busca.achadas;
}

// The program itself (clinica_desktop.exe of a copy of the folder) with a backup folder chosen:
// the day's automatic copy is written in the background soon after the start, its end is
// reported, and closing the window then ends the program. The copy's thread used to die at
// its end and the program waited for it for ever.
TEST(ClinicaNoWindows, FechaDepoisDaCopiaAutomatica) {
    apoio::BaseTemporaria base(false);
    const QString programa_dir = base.em(QStringLiteral("programa"));
    apoio::copiar_arvore(QStringLiteral(CLINICA_DIST_DIR), programa_dir);
    QDir(QDir(programa_dir).filePath(QStringLiteral("dados_local"))).removeRecursively();
    const QString copias = base.em(QStringLiteral("copias"));
    ASSERT_TRUE(QDir().mkpath(copias));
    base.escrever(QStringLiteral("programa/dados_local/pacientes/ana_souza/ficha.json"), R"({"nome": "Ana Souza"})");
    ASSERT_EQ(storage::escolher_pasta_copias(programa_dir, copias), std::nullopt);

    QProcess clinica;
    clinica.setProcessChannelMode(QProcess::MergedChannels);
    clinica.setWorkingDirectory(programa_dir);
    clinica.start(QDir(programa_dir).filePath(QStringLiteral("clinica_desktop.exe")), {});
    ASSERT_TRUE(clinica.waitForStarted(20000));
    const QString gravada = QStringLiteral("[COPIA] Cópia automática gravada");
    QString saida;
    QElapsedTimer t;
    t.start();
    while (!saida.contains(gravada) && t.elapsed() < 90000 && clinica.state() == QProcess::Running) {
        clinica.waitForReadyRead(200);
        saida += QString::fromUtf8(clinica.readAll());
    }
    ASSERT_TRUE(saida.contains(gravada)) << saida.toStdString();
    EXPECT_EQ(QDir(copias).entryList({QStringLiteral("copia_clinica_*.zip")}, QDir::Files).size(), 1);

    const auto janelas = janelas_do_processo(static_cast<DWORD>(clinica.processId()));
    ASSERT_FALSE(janelas.empty()) << "a janela do programa não apareceu";
    for (HWND h : janelas) PostMessageW(h, WM_CLOSE, 0, 0);
    const bool terminou = clinica.waitForFinished(20000);
    saida += QString::fromUtf8(clinica.readAll());
    if (!terminou) {
        clinica.kill();
        clinica.waitForFinished(5000);
    }
    ASSERT_TRUE(terminou) << "o programa não terminou depois de fechar a janela\n" << saida.toStdString();
    EXPECT_EQ(clinica.exitStatus(), QProcess::NormalExit) << saida.toStdString();
    EXPECT_EQ(clinica.exitCode(), 0) << saida.toStdString();
    EXPECT_FALSE(saida.contains(QStringLiteral("não terminou"))) << saida.toStdString();
}

// The copy the installer placed (scripts/windows_instalador_teste.sh runs this with
// CLINICA_INSTALADA set to its folder, after a silent install): the program's mark sends the
// data to the user's application folder, never under Program Files; there the same walk saves
// a patient and the chart, writes both PDFs and docks the installed calculator.
TEST(ClinicaInstalada, PacienteOdontogramaPdfsECalculadora) {
    const QString instalada = qEnvironmentVariable("CLINICA_INSTALADA");
    if (instalada.isEmpty()) GTEST_SKIP() << "só depois de uma instalação (CLINICA_INSTALADA)";
    // As the program's start names itself: the user's folder is made of these names.
    QApplication::setOrganizationName(QStringLiteral("Quelvara"));
    QApplication::setApplicationName(QStringLiteral("clinica_desktop"));
    const storage::RaizDados raiz = storage::raiz_dados(instalada);
    EXPECT_EQ(raiz.modo, storage::ModoDados::PastaDoUsuario);
    ASSERT_TRUE(raiz.caminho.endsWith(QStringLiteral("/Quelvara/clinica_desktop/dados_local"))) << raiz.caminho.toStdString();
    EXPECT_FALSE(raiz.caminho.startsWith(instalada, Qt::CaseInsensitive));

    e2e::Programa p(QStringLiteral("windows_instalado"), instalada);
    paciente_odontograma_pdfs_e_calculadora(p, QFileInfo(raiz.caminho).path());
    EXPECT_FALSE(QFileInfo::exists(instalada + QStringLiteral("/dados_local")));
}

}  // namespace
