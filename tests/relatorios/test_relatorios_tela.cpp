// The treatment history in the real program: gathering by patient, the active-patient
// slots, the failures and their messages, and the send/print popup with its three choices.

#include "abridor_teste.h"
#include "apoio.h"
#include "clinica_desktop/core/json_io.h"
#include "clinica_desktop/dialogos/ficha_popup.h"
#include "clinica_desktop/main_app.h"
#include "leitor_pdf.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace {

// Returns the title and text of each message popup on screen. It looks through all top-level
// windows of the process, so a popup left over from an earlier step would be counted too.
std::vector<std::pair<QString, QString>> alertas() {
    std::vector<std::pair<QString, QString>> r;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // A closed popup can remain in the list until it is deleted, so hidden ones are skipped.
        if (w->objectName() != "popup_mensagem" || !w->isVisible()) continue;
        auto* msg = w->findChild<QLabel*>("popup_msg");
        // Paths carry zero-width spaces where they may wrap.
        r.emplace_back(w->windowTitle(), msg ? msg->text().remove(QChar(0x200B)) : QString());
    }
    return r;
}
void fechar_popups() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "popup_mensagem" || w->objectName() == "popup_ficha") w->close();
    // Lets the event loop run, so that the deletions asked for by closing are carried out before
    // the next check.
    apoio::esperar(10);
}

// Runs each test on a full MainApp over a data folder of its own. base and abridor are declared
// before app, so they outlive it when the members are destroyed.
class Relatorios : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<MainApp>(base.caminho());
        app->build();
        apoio::esperar(30);
        // Instead of the system's viewer: a script that notes each file it is asked to open.
        app->_abridor = abridor.comando();
        // Counts how many openers have ended. It is connected before any test action, so an opener
        // that ends quickly is not missed.
        fim = std::make_unique<QSignalSpy>(app.get(), &MainApp::abridor_terminou);
    }
    void TearDown() override {
        // Popups go before the program does; one left visible would be seen by alertas() in the
        // next test.
        fechar_popups();
        app.reset();
    }
    // A null ficha writes nothing, leaving the patient without a record.
    void paciente(const QString& slug, const QByteArray& ficha) {
        if (!ficha.isNull()) base.escrever("dados_local/pacientes/" + slug + "/ficha.json", ficha);
    }
    void registro(const QString& slug, const QString& nome, const QByteArray& json) {
        base.escrever("dados_local/pacientes/" + slug + "/odontograma/" + nome, json);
    }
    QStringList abertos() const { return abridor.abertos(); }
    // Waits for the one opener started since the last wait to end (the program never does).
    void esperar_abridor() {
        // An ASSERT leaves only this helper, not the calling test. Clearing the spy afterwards
        // lets the next wait count its own opener alone, so call this exactly once for each opener
        // started.
        ASSERT_TRUE(apoio::esperar_sinais(*fim)) << "the opener did not end";
        EXPECT_EQ(fim->count(), 1);
        fim->clear();
    }
    // The list is sorted by name and the names carry the time, which is why a caller can take the
    // last one as the most recent.
    QStringList pdfs(const QString& slug) const {
        return QDir(base.em("dados_local/pacientes/" + slug)).entryList({"ficha_tratamento_*.pdf"});
    }
    // Runs `f` and returns what it logged.
    template <typename F>
    QString log_de(F&& f) {
        // Google Test allows one capture of standard output at a time, so calls to log_de must not
        // be nested.
        testing::internal::CaptureStdout();
        f();
        return QString::fromStdString(testing::internal::GetCapturedStdout());
    }

    apoio::BaseTemporaria base;
    apoio::AbridorTeste abridor;
    std::unique_ptr<MainApp> app;
    std::unique_ptr<QSignalSpy> fim;
};

TEST_F(Relatorios, HistoryOfAPatientMakesItActiveEverywhere) {
    paciente("maria_souza", R"({"nome": "Maria Souza", "orcamento": {"valor_final": 1234.5, "salvo_em": "x"}})");
    // The newer record is written first and the older one second, so the order of the dates in the
    // PDF comes from sorting and not from the order of creation.
    registro("maria_souza", "odontograma_20250314_093000.json",
             R"({"modo": "adulto", "marcacoes": [{"dente": "11", "texto": "Restauração"}, {"dente": "21", "texto": "Limpeza"}]})");
    registro("maria_souza", "odontograma_20250102_100000.json",
             R"({"modo": "infantil", "marcacoes": [{"dente": "36", "texto": "Canal"}]})");
    // The schedule keeps a selection of its own. Generating a report sets the other three slots
    // and must leave this one alone, as checked below.
    app->_ag_paciente_sel = "outro";
    QString pdf;
    const QString log = log_de([&] { pdf = app->gerar_ficha_pdf("maria_souza"); });
    ASSERT_FALSE(pdf.isEmpty()) << log.toStdString();
    EXPECT_EQ(QFileInfo(pdf).absolutePath(), QFileInfo(base.em("dados_local/pacientes/maria_souza")).absoluteFilePath());
    EXPECT_TRUE(log.contains("[FICHA] paciente ativo: maria_souza\n"));
    EXPECT_TRUE(log.contains("[FICHA] PDF gerado: " + pdf + "\n"));
    EXPECT_EQ(app->_odo_paciente_atual, "maria_souza");
    EXPECT_EQ(app->_cad_paciente_sel, "maria_souza");
    EXPECT_EQ(app->paciente_ativo, "maria_souza");
    EXPECT_EQ(app->_paciente_atual(), "maria_souza");
    EXPECT_EQ(app->_ag_paciente_sel, "outro");
    EXPECT_TRUE(abertos().isEmpty());  // opening is the caller's business

    const QString txt = leitor_pdf::texto(pdf);
    // The record dates, taken from the file names, stand for the rows here: the January row must
    // come before the March one.
    const qsizetype canal = txt.indexOf("02/01/2025 10:00");
    const qsizetype rest = txt.indexOf("14/03/2025 09:30");
    ASSERT_GE(canal, 0) << txt.toStdString();
    EXPECT_LT(canal, rest);
    EXPECT_LT(txt.indexOf("Dente 11 – Restauração"), txt.indexOf("Dente 21 – Limpeza"));
    EXPECT_TRUE(txt.contains("Infantil"));
    EXPECT_TRUE(txt.contains("Paciente: Maria Souza"));
    EXPECT_TRUE(txt.contains("VALOR DO TRATAMENTO: R$ 1.234,50"));
}

TEST_F(Relatorios, SlugFromTheSlotsOrFromASpecificRecord) {
    // Without a record the name is the slug's title form; without charts, the header alone.
    app->_cad_paciente_sel = "joao_pedro";
    app->paciente_ativo = "outro";
    const QString pdf = app->gerar_ficha_pdf();
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_TRUE(pdf.contains("/pacientes/joao_pedro/"));
    EXPECT_TRUE(leitor_pdf::texto(pdf).contains("Paciente: Joao Pedro"));
    // The chart folder did not exist before: generating for a patient without charts creates it.
    EXPECT_TRUE(QFileInfo(base.em("dados_local/pacientes/joao_pedro/odontograma")).isDir());

    // A specific record names its patient and is the only one printed.
    registro("jose_da_silva", "odontograma_20250101_080000.json",
             R"({"paciente": "José da Silva", "marcacoes": [{"dente": "11", "texto": "um"}]})");
    registro("jose_da_silva", "odontograma_20250202_080000.json", R"({"marcacoes": [{"dente": "12", "texto": "dois"}]})");
    // The argument says joao_pedro but the record names José da Silva: the name in the record
    // decides the slug, the output folder and the patient made active. The other chart in that
    // folder must not be printed.
    const QString um = app->gerar_ficha_pdf("joao_pedro",
                                            base.em("dados_local/pacientes/jose_da_silva/odontograma/odontograma_20250101_080000.json"));
    ASSERT_FALSE(um.isEmpty());
    EXPECT_TRUE(um.contains("/pacientes/jose_da_silva/"));
    EXPECT_EQ(app->_paciente_atual(), "jose_da_silva");
    const QString txt = leitor_pdf::texto(um);
    EXPECT_TRUE(txt.contains("Dente 11 – um"));
    EXPECT_FALSE(txt.contains("dois"));

    // A specific record that is broken: logged, the slug of the argument stays.
    registro("x", "quebrado.json", "{");
    // The name cannot be read from the broken record, so the report falls back to the slug
    // argument and is still produced, in the folder of "ana".
    const QString log = log_de([&] {
        app->gerar_ficha_pdf("ana", base.em("dados_local/pacientes/x/odontograma/quebrado.json"));
    });
    EXPECT_TRUE(log.contains("[FICHA] erro lendo paciente do json: ")) << log.toStdString();
    EXPECT_EQ(pdfs("ana").size(), 1);
    // One that does not exist: the table is empty.
    const QString nada = app->gerar_ficha_pdf("ana", base.em("nao_existe.json"));
    // "Dente 1" would match the description of tooth 11 or 12, but not the column heading "Dente".
    EXPECT_FALSE(leitor_pdf::texto(nada).contains("Dente 1"));
}

TEST_F(Relatorios, NoPatientIsAnAlert) {
    // With no argument and no slot set, the result is an empty path, which callers must check
    // before opening anything.
    EXPECT_TRUE(app->gerar_ficha_pdf().isEmpty());
    ASSERT_EQ(alertas().size(), 1u);
    EXPECT_EQ(alertas()[0], std::make_pair(QString("Ficha"), QString("Selecione um paciente antes de gerar a ficha.")));
    // The refusal comes before anything is written, so no folder is left behind.
    EXPECT_FALSE(QFileInfo::exists(base.em("dados_local/pacientes/sem_nome")));
}

TEST_F(Relatorios, FailuresAreReportedAndNothingIsOpened) {
    struct Caso {
        const char* slug;
        std::function<void()> preparar;
    };
    // Two failures from different stages: a value stored as text throws while the budget is read,
    // and a file in place of the patient folder keeps the PDF from being written. Both must end in
    // the same log line and the same alert.
    const Caso casos[] = {
        {"valor_texto", [&] { paciente("valor_texto", R"({"orcamento": {"valor_final": "1500"}})"); }},
        // A file where the patient folder should be.
        {"bloqueado", [&] { base.escrever("dados_local/pacientes/bloqueado", "x"); }},
    };
    for (const Caso& c : casos) {
        c.preparar();
        QString pdf = "x";
        const QString log = log_de([&] { app->_acao_imprimir_ficha(c.slug); });
        EXPECT_TRUE(log.contains("[FICHA] erro geral: ")) << c.slug << log.toStdString();
        ASSERT_EQ(alertas().size(), 1u) << c.slug;
        EXPECT_EQ(alertas()[0], std::make_pair(QString("Ficha"), QString("Não foi possível gerar a ficha.")));
        EXPECT_TRUE(abertos().isEmpty());
        // The next case expects exactly one alert, so this one has to be gone first.
        fechar_popups();
    }
    // An orcamento that is not an object: logged, no value box, the PDF is made.
    paciente("orc_lista", R"({"orcamento": [1, 2]})");
    // From here on the faults are minor: the part that cannot be read is left out and the report
    // is still made, without an alert.
    QString pdf;
    const QString log = log_de([&] { pdf = app->gerar_ficha_pdf("orc_lista"); });
    EXPECT_TRUE(log.contains("[FICHA] erro lendo orçamento: "));
    EXPECT_FALSE(leitor_pdf::texto(pdf).contains("VALOR"));
    // Broken settings: logged, no clinic lines, the PDF is made.
    base.escrever("dados_local/config/clinica.json", "{quebrado");
    const QString log2 = log_de([&] { pdf = app->gerar_ficha_pdf("orc_lista"); });
    EXPECT_TRUE(log2.contains("[FICHA] erro lendo clinica.json: "));
    EXPECT_FALSE(pdf.isEmpty());
}

TEST_F(Relatorios, PopupChoicesGenerateAndOpenOnce) {
    paciente("ana", R"({"nome": "Ana"})");
    registro("ana", "odontograma_20250314_093000.json", R"({"marcacoes": [{"dente": "11", "texto": "Restauração"}]})");
    struct Caso {
        const char* botao;
        const char* modo;
        const char* linha_acao;
    };
    const Caso casos[] = {{"btn_ficha_imprimir", "imprimir", "[FICHA] paciente ativo: ana"},
                          {"btn_ficha_email", "email", "[FICHA] paciente ativo (email): ana"},
                          {"btn_ficha_whatsapp", "whatsapp", "[FICHA] paciente ativo (whatsapp): ana"}};
    QStringList textos;
    for (const Caso& c : casos) {
        // Forgets the files noted for the previous choice, so the count of one below belongs to
        // this choice alone.
        abridor.esquecer();
        QString log = log_de([&] { app->abrir_popup_ficha("ana"); });
        EXPECT_TRUE(log.contains("[APP] abrir_popup_ficha paciente: ana\n"));
        EXPECT_TRUE(log.contains("[POPUP] paciente recebido: ana\n"));
        auto* popup = dynamic_cast<dialogos::FichaPopup*>(app->_ficha_popup.data());
        ASSERT_TRUE(popup);
        EXPECT_TRUE(popup->isVisible());
        EXPECT_EQ(popup->windowTitle(), "Escolha uma opção");
        EXPECT_EQ(popup->size(), QSize(440, 260));
        EXPECT_EQ(popup->findChild<QLabel*>("lbl_ficha_pergunta")->text(),
                  "Como deseja enviar ou imprimir a ficha do paciente?");
        // The click runs its handler before returning, so the log of the whole action falls inside
        // the capture.
        log = log_de([&] { popup->findChild<QPushButton*>(c.botao)->click(); });
        apoio::esperar(10);
        // The guarded pointer is null again once the popup has been deleted, which happens in the
        // event loop during the wait above.
        EXPECT_FALSE(app->_ficha_popup);
        EXPECT_TRUE(log.contains(QStringLiteral("[POPUP] ação: %1\n").arg(c.modo)));
        EXPECT_TRUE(log.contains("[POPUP] paciente usado: ana\n"));
        EXPECT_TRUE(log.contains(QString(c.linha_acao) + "\n")) << log.toStdString();
        // The opener is a separate process that notes its file on its own time, so its list is
        // complete only after it has ended.
        esperar_abridor();
        const QStringList a = abertos();
        ASSERT_EQ(a.size(), 1) << c.modo;
        EXPECT_TRUE(a[0].endsWith(".pdf"));
        textos << leitor_pdf::texto(a[0]);
    }
    EXPECT_EQ(textos[0], textos[2]);  // WhatsApp gives the same PDF as Imprimir
}

TEST_F(Relatorios, NoPatientChosenPrintsTheSemNomeFolder) {
    app->abrir_popup_ficha();
    auto* popup = dynamic_cast<dialogos::FichaPopup*>(app->_ficha_popup.data());
    ASSERT_TRUE(popup);
    // With no patient in any slot the popup falls back to the slug "sem_nome" and passes it on
    // explicitly. That is why a report is made here, while gerar_ficha_pdf() called with nothing
    // refuses.
    EXPECT_EQ(popup->paciente_slug, "sem_nome");
    popup->_acao("imprimir");
    EXPECT_EQ(pdfs("sem_nome").size(), 1);
    esperar_abridor();
    EXPECT_EQ(abertos().size(), 1);
    // The popup keeps its slug when the active patient changes afterwards.
    app->_odo_paciente_atual = "beto";
    // The slug is handed over at construction and the active patient changes afterwards, so
    // reading the slot again at action time would give "dani".
    dialogos::FichaPopup outro(app.get(), "carla");
    app->_odo_paciente_atual = "dani";
    EXPECT_EQ(outro.paciente_slug, "carla");
}

TEST_F(Relatorios, EscapeClosesThePopupWithoutAReport) {
    app->abrir_popup_ficha("ana");
    // A QPointer becomes null when its widget is destroyed, so the check below can tell a deleted
    // popup from a hidden one without touching freed memory.
    QPointer<QWidget> popup = app->_ficha_popup;
    ASSERT_TRUE(popup);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the popup, so the test does not depend on which window has the keyboard
    // focus.
    QApplication::sendEvent(popup, &esc);
    apoio::esperar(10);
    EXPECT_FALSE(popup);  // closed and deleted
    EXPECT_TRUE(pdfs("ana").empty());
    EXPECT_TRUE(abertos().empty());
}

// The opener is never waited for: on a desktop xdg-open does not recognise, it runs the viewer
// itself and ends only when the viewer is closed.
TEST_F(Relatorios, TheWindowNeverWaitsForTheOpener) {
    // The named pipe stands for a viewer that stays open: the script blocks on reading it until
    // the test writes a line, so no timing has to be guessed.
    const QString fifo = base.em("liberar");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    base.escrever("visualizador.sh", QStringLiteral("#!/bin/sh\nread x < '%1'\n").arg(fifo).toUtf8());
    QFile::setPermissions(base.em("visualizador.sh"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    app->_abridor = base.em("visualizador.sh");
    // If the action waited for the opener, the test would hang here, since only the lines below
    // release the script.
    app->_acao_imprimir_ficha("ana");
    // Back while the viewer is still open.
    EXPECT_EQ(pdfs("ana").size(), 1);
    EXPECT_EQ(fim->count(), 0);
    // The event loop runs for a while to give an end signal the chance to arrive; there must still
    // be none.
    apoio::esperar(50);
    EXPECT_EQ(fim->count(), 0);
    EXPECT_TRUE(alertas().empty());
    // The viewer is closed: nothing to tell.
    QFile liberar(fifo);
    // Opening the pipe for writing blocks until the script has opened it for reading, so the line
    // cannot be lost even if the script is slow to start.
    ASSERT_TRUE(liberar.open(QIODevice::WriteOnly));
    liberar.write("\n");
    liberar.close();
    // The script ends with code 0 after its read, which counts as success and raises no message.
    esperar_abridor();
    EXPECT_TRUE(alertas().empty());
}

// A PDF that cannot be opened stays in the patient folder, and the user is told where; when the
// opener runs at all, "Abrir pasta" opens that folder.
TEST_F(Relatorios, UnopenedFileTellsWhereItIs) {
    const QString pasta = QFileInfo(base.em("dados_local/pacientes/ana")).absoluteFilePath();
    // The two ways of failing: an opener that runs and returns an error code, and a program that
    // cannot be started. Both must emit the end signal and show the same text; only the button
    // differs.
    const struct {
        const char* nome;
        bool abridor_existe;
    } casos[] = {{"no application for the file", true}, {"no opener at all", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        apoio::AbridorTeste sem_aplicativo(3);  // xdg-open's code for "no application"
        app->_abridor = c.abridor_existe ? sem_aplicativo.comando() : base.em("nao_existe.sh");
        // The wait is inside the capture because the failure is known, and logged, only when the
        // opener ends.
        QString log = log_de([&] {
            app->_acao_enviar_email_ficha("ana");
            esperar_abridor();
        });
        EXPECT_TRUE(log.contains("[POPUP] Falha ao abrir arquivo: ")) << log.toStdString();
        const QStringList feitos = pdfs("ana");
        ASSERT_FALSE(feitos.isEmpty());
        const QString pdf = QDir(pasta).filePath(feitos.last());
        const auto vistos = alertas();
        ASSERT_EQ(vistos.size(), 1u);
        EXPECT_EQ(vistos[0].first, "Ficha");
        EXPECT_EQ(vistos[0].second, "O arquivo foi salvo, mas nenhum aplicativo deste computador conseguiu abri-lo.\n"
                                    "Ele está em:\n" + QDir::toNativeSeparators(pdf));
        // Stays null when the message has no action button, which is what the case without an
        // opener expects.
        QPushButton* abrir_pasta = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "popup_mensagem" && w->isVisible())
                abrir_pasta = w->findChild<QPushButton*>("popup_acao");
        if (!c.abridor_existe) {
            EXPECT_EQ(abrir_pasta, nullptr) << "the same opener could not open the folder either";
            fechar_popups();
            continue;
        }
        ASSERT_NE(abrir_pasta, nullptr);
        EXPECT_EQ(abrir_pasta->text(), "Abrir pasta");
        // Changed before the click, so that the same opener now succeeds with the folder and no
        // second message appears.
        sem_aplicativo.definir_codigo(0);  // a file manager for folders
        abrir_pasta->click();
        esperar_abridor();
        // The list was not cleared in between, so it shows both requests in order: first the PDF
        // that failed, then its folder.
        EXPECT_EQ(sem_aplicativo.abertos(), (QStringList{pdf, pasta}));
        // Checks two things: pressing the button closed the message, and opening the folder raised
        // no new one.
        EXPECT_TRUE(alertas().empty());
    }
}

}  // namespace
