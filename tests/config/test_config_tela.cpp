// The settings screen in the real program: form, save, logo import and preview, removal,
// and the logo chooser popup.

#include "apoio.h"
#include "clinica_desktop/core/json_io.h"
#include "clinica_desktop/core/mensagens.h"
#include "clinica_desktop/main_app.h"
#include "clinica_desktop/telas/configuracoes/tela_configuracoes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileSystemModel>
#include <QIcon>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The message popups open now, as (title, text).
std::vector<std::pair<QString, QString>> alertas() {
    std::vector<std::pair<QString, QString>> r;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // A closed popup can stay in the list until it is deleted, so only visible ones count as
        // open.
        if (w->objectName() != "popup_mensagem" || !w->isVisible()) continue;
        auto* msg = w->findChild<QLabel*>("popup_msg");
        // A popup without its label yields an empty text, which fails the caller's comparison
        // instead of crashing here.
        r.emplace_back(w->windowTitle(), msg ? msg->text() : QString());
    }
    return r;
}
// Tests call this between steps so that a later count in alertas() sees only new messages.
// topLevelWidgets() returns a list of its own, so closing windows does not disturb the loop.
void fechar_alertas() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "popup_mensagem") w->close();
    apoio::esperar(10);
}

// Runs the whole program on a temporary folder. The form is filled while the program starts, so a
// test that needs a certain file writes it and calls iniciar() again.
class TelaConfig : public ::testing::Test {
protected:
    void SetUp() override { iniciar(); }
    void TearDown() override {
        fechar_alertas();
        app.reset();
    }
    void iniciar() {
        fechar_alertas();
        // The old program must be gone before the new one is built. Assigning alone would
        // construct the second while the first still lived, with both on the same folder.
        app.reset();
        app = std::make_unique<MainApp>(base.caminho());
        app->build();
        apoio::esperar(30);  // the deferred set-ups of the first frame
    }
    QLineEdit* inp(const char* id) { return app->w<QLineEdit>("configpage", id); }
    QLabel* preview() { return app->w<QLabel>("configpage", "img_logo_preview"); }
    QAbstractButton* botao(const char* id) { return app->w<QAbstractButton>("configpage", id); }
    QString logo() const { return base.em("dados_local/config/logo/logo.png"); }
    // The chosen logo is imported in the background, under a busy pointer: waits for its end.
    void esperar_importacao() {
        // Waits at most 500 rounds of 10 ms, about 5 seconds. A refused file that starts no thread
        // passes straight through.
        for (int i = 0; i < 500 && app->configuracoes()._thread_logo; ++i) apoio::esperar(10);
        // An ASSERT in a helper leaves only the helper: the test that called it goes on, already
        // marked as failed.
        ASSERT_FALSE(app->configuracoes()._thread_logo) << "the logo import did not end";
        apoio::esperar(10);
        EXPECT_FALSE(QApplication::overrideCursor()) << "the busy pointer stayed";
    }
    // Enters where the chooser hands over its file, so imports can be tested without opening the
    // popup.
    void importar(const QString& arquivo) {
        app->configuracoes().logo_escolhido(arquivo);
        esperar_importacao();
    }

    // Declared before app and so destroyed after it: the folder outlives the program that uses it.
    apoio::BaseTemporaria base;
    std::unique_ptr<MainApp> app;
};

TEST_F(TelaConfig, FormLoadsSavesAndDropsOtherKeys) {
    // Holds a key the form does not know and lacks the phone, so one start shows both a filled and
    // an empty field.
    base.escrever("dados_local/config/clinica.json",
                  R"({"nome_clinica": "Sorriso", "extra": "x", "cro": "SP-123", "email": "a@b.c"})");
    iniciar();
    ASSERT_TRUE(inp("inp_nome_clinica"));
    EXPECT_EQ(inp("inp_nome_clinica")->text(), "Sorriso");
    EXPECT_EQ(inp("inp_cro")->text(), "SP-123");
    EXPECT_EQ(inp("inp_telefone")->text(), "");

    inp("inp_telefone")->setText("  (11) 5555-0000 ");
    inp("inp_endereco")->setText(QString::fromUtf8("Rua São João, 10"));
    botao("btn_salvar_config")->click();
    const auto json = core::ler_objeto_json(base.em("dados_local/config/clinica.json"));
    ASSERT_TRUE(json);
    std::vector<std::string> chaves;
    // Collected in the order of the file, so the comparison checks the order of the keys as well
    // as the loss of "extra".
    for (auto it = json->begin(); it != json->end(); ++it) chaves.push_back(it.key());
    EXPECT_EQ(chaves, (std::vector<std::string>{"nome_clinica", "telefone", "email", "endereco", "nome_dentista", "cro"}));
    EXPECT_EQ((*json)["telefone"], "(11) 5555-0000");
    EXPECT_EQ((*json)["endereco"], "Rua São João, 10");
    ASSERT_EQ(alertas().size(), 1u);
    EXPECT_EQ(alertas()[0], std::make_pair(QString("Configurações"), QString("Configurações salvas com sucesso.")));
}

// No field is mandatory: an untouched form saves and still writes each key, with an empty text.
TEST_F(TelaConfig, EmptyFormSavesSixEmptyKeys) {
    botao("btn_salvar_config")->click();
    EXPECT_EQ(base.ler("dados_local/config/clinica.json"),
              QByteArray("{\n  \"nome_clinica\": \"\",\n  \"telefone\": \"\",\n  \"email\": \"\",\n  \"endereco\": \"\",\n"
                         "  \"nome_dentista\": \"\",\n  \"cro\": \"\"\n}"));
    ASSERT_EQ(alertas().size(), 1u);
    EXPECT_EQ(alertas()[0].second, "Configurações salvas com sucesso.");
}

TEST_F(TelaConfig, BrokenFileIsLoggedAndSaveFailureIsReported) {
    base.escrever("dados_local/config/clinica.json", "{quebrado");
    // The capture has to start before iniciar(), because the file is read, and its failure logged,
    // during the start.
    testing::internal::CaptureStdout();
    iniciar();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("[CONFIG] Falha ao ler clinica.json: "), std::string::npos) << log;
    EXPECT_EQ(inp("inp_nome_clinica")->text(), "");

    // A folder where the file should be makes the write fail.
    base.remover("dados_local/config/clinica.json");
    // Writing a file below that path turns clinica.json into a folder. The broken file had to be
    // removed first, as both cannot have the same name.
    base.escrever("dados_local/config/clinica.json/x", "");
    testing::internal::CaptureStdout();
    botao("btn_salvar_config")->click();
    const std::string log2 = testing::internal::GetCapturedStdout();
    EXPECT_NE(log2.find("[CONFIG] Falha ao salvar clinica.json: "), std::string::npos) << log2;
    ASSERT_EQ(alertas().size(), 1u);
    EXPECT_EQ(alertas()[0], std::make_pair(QString("Configurações"), QString("Não foi possível salvar. Tente novamente.")));
}

TEST_F(TelaConfig, ImportReplaceAndRemoveTheLogo) {
    ASSERT_TRUE(preview());
    EXPECT_TRUE(preview()->pixmap().isNull());

    QImage vermelho(300, 100, QImage::Format_RGB32);
    vermelho.fill(Qt::red);
    ASSERT_TRUE(vermelho.save(base.em("LOGO.JPG"), "JPG"));
    importar(base.em("LOGO.JPG"));
    EXPECT_TRUE(alertas().empty());
    ASSERT_TRUE(QFileInfo::exists(logo()));
    ASSERT_FALSE(preview()->pixmap().isNull());
    // JPEG does not keep colours exactly, so the test asks for a strong red and not for the exact
    // value.
    EXPECT_GT(qRed(preview()->pixmap().toImage().pixel(10, preview()->pixmap().height() / 2)), 200);

    // The same file name with new content: the preview shows the new picture.
    QImage azul(100, 100, QImage::Format_RGB32);
    azul.fill(Qt::blue);
    ASSERT_TRUE(azul.save(base.em("azul.png")));
    importar(base.em("azul.png"));
    const QImage mostrada = preview()->pixmap().toImage();
    EXPECT_GT(qBlue(mostrada.pixel(mostrada.width() / 2, mostrada.height() / 2)), 200);
    // The first logo was 3 to 1 and this one is square; equal sides show that the preview follows
    // the new picture's proportions.
    EXPECT_EQ(mostrada.width(), mostrada.height());

    // "Remover logo" asks first: "Cancelar" (and Escape) keep it, "Remover logo" removes it.
    auto pergunta = []() -> QWidget* {
        // Returns null when no question is on screen, which the tests use to check both that it
        // opened and that it closed.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "cfg_popup_remover_logo" && w->isVisible()) return w;
        return nullptr;
    };
    // The order matters: the two answers that keep the logo come first, since the last one removes
    // the file the others need.
    for (const char* resposta : {"btn_escolha_1", "escape", "btn_escolha_2"}) {
        botao("btn_logo_remove")->click();
        ASSERT_TRUE(pergunta()) << resposta;
        EXPECT_EQ(pergunta()->findChild<QLabel*>("escolha_msg")->text(),
                  QStringLiteral("Remover o logo da clínica?\nEle deixa de aparecer no cadastro e nos relatórios em PDF."));
        // Wrapped to compare the texts; comparing the bare pointers would not be reliable.
        if (QLatin1String(resposta) == QLatin1String("escape"))
            QTest::keyClick(pergunta(), Qt::Key_Escape);
        else
            QTest::mouseClick(pergunta()->findChild<QPushButton*>(resposta), Qt::LeftButton);
        apoio::esperar(10);
        EXPECT_FALSE(pergunta());
        // Only the second button removes. For the other two answers both the file and the preview
        // must still be there.
        const bool removido = QLatin1String(resposta) == QLatin1String("btn_escolha_2");
        EXPECT_EQ(QFileInfo::exists(logo()), !removido) << resposta;
        EXPECT_EQ(preview()->pixmap().isNull(), removido) << resposta;
    }
    // Again with no logo: no question, no message, preview stays blank.
    botao("btn_logo_remove")->click();
    EXPECT_FALSE(pergunta());
    EXPECT_TRUE(alertas().empty());
    EXPECT_TRUE(preview()->pixmap().isNull());
}

TEST_F(TelaConfig, ImportRefusalsAndFailures) {
    base.escrever("vazio.png", "");
    base.escrever("grande.png", QByteArray(20 * 1048576 + 1, 'x'));
    base.escrever("logo.bmp", "x");
    struct Caso {
        QString arquivo;
        const char* mensagem;
        bool loga;
    };
    // The first three are refused by the checks and are not logged. The empty PNG passes the
    // extension and size checks and fails only while being imported, so it gets the general
    // message and a log line with the cause.
    const Caso casos[] = {
        {base.em("nada.png"), "Arquivo não encontrado.", false},
        {base.em("logo.bmp"), "Formato inválido. Use PNG ou JPG.", false},
        {base.em("grande.png"), "Arquivo maior que 20 MB. Escolha uma imagem menor.", false},
        {base.em("vazio.png"), "Não foi possível salvar o logo.\nTente outra imagem.", true},
    };
    for (const Caso& c : casos) {
        testing::internal::CaptureStdout();
        importar(c.arquivo);
        const std::string log = testing::internal::GetCapturedStdout();
        const auto a = alertas();
        ASSERT_EQ(a.size(), 1u) << c.arquivo.toStdString();
        EXPECT_EQ(a[0], std::make_pair(QString("Logo"), QString::fromUtf8(c.mensagem)));
        // Compares found with expected, so a log line on a plain refusal fails just as a missing
        // one on a real failure does.
        EXPECT_EQ(log.find("[CONFIG] Erro ao salvar logo: ") != std::string::npos, c.loga) << log;
        EXPECT_FALSE(QFileInfo::exists(logo()));
        // Without this the next case would find two popups and fail its count of one.
        fechar_alertas();
    }
}

// Points HOME at an empty temporary folder, so that the chooser's start folder and its list do not
// depend on the machine running the tests.
class Chooser : public TelaConfig {
protected:
    // HOME changes only after the program is built. That is enough because the start folder is
    // worked out when it is asked for, as StartFolderRule shows.
    void SetUp() override {
        TelaConfig::SetUp();
        casa = std::make_unique<QTemporaryDir>();
        antigo_home = qgetenv("HOME");
        qputenv("HOME", casa->path().toUtf8());
    }
    void TearDown() override {
        // The environment belongs to the whole process; left as it was, later tests would look for
        // a home that is deleted with this fixture.
        qputenv("HOME", antigo_home);
        TelaConfig::TearDown();
    }
    QWidget* popup() const { return app->configuracoes()._logo_popup; }
    // Needs an open popup: popup() is null before the chooser opens and again after it closes.
    QListView* vista() const { return popup()->findChild<QListView*>("fc_logo"); }
    QPushButton* escolher() const { return popup()->findChild<QPushButton*>("btn_logo_escolher"); }
    // Names listed by the chooser once its folder has been read.
    QStringList listados() {
        auto* m = qobject_cast<QFileSystemModel*>(vista()->model());
        // The model reads folders in the background. This waits up to 200 rounds of 10 ms for a
        // first row, and the 50 ms after it let the other rows arrive. An empty folder costs the
        // full 2 seconds.
        for (int i = 0; i < 200 && m->rowCount(vista()->rootIndex()) == 0; ++i) apoio::esperar(10);
        apoio::esperar(50);
        QStringList r;
        for (int i = 0; i < m->rowCount(vista()->rootIndex()); ++i) r << m->index(i, 0, vista()->rootIndex()).data().toString();
        // Sorted by character code, so capitals come first: "B.JPG" stands before "a.png" in the
        // expected list.
        r.sort();
        return r;
    }
    void selecionar(const QString& nome) {
        auto* m = qobject_cast<QFileSystemModel*>(vista()->model());
        const QModelIndex i = m->index(QDir(m->rootPath()).filePath(nome));
        ASSERT_TRUE(i.isValid()) << nome.toStdString();
        // ClearAndSelect drops the earlier choice, so exactly one entry is selected, as after a
        // plain click.
        vista()->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect);
    }
    std::unique_ptr<QTemporaryDir> casa;
    QByteArray antigo_home;
};

TEST_F(Chooser, StartFolderRule) {
    const QString h = casa->path();
    EXPECT_EQ(app->configuracoes().pasta_inicial_do_logo(), h);
    // The folders are created from the lowest to the highest priority and stay there, so each new
    // one must win over those before it. With all four present the answer is Pictures.
    for (const char* pasta : {"Área de Trabalho", "Desktop", "Imagens", "Pictures"}) {
        QDir(h).mkpath(QString::fromUtf8(pasta));
        EXPECT_EQ(app->configuracoes().pasta_inicial_do_logo(), QDir(h).filePath(QString::fromUtf8(pasta)));
    }
    // With a home that does not exist none of the candidates can be found, and the program's own
    // base folder is used.
    qputenv("HOME", (h + "/nao_existe").toUtf8());
    EXPECT_EQ(app->configuracoes().pasta_inicial_do_logo(), app->base());
}

TEST_F(Chooser, ListsImagesOnlyAndChoosesTheSelectedFile) {
    // Creates Pictures as well, which then becomes the start folder, with a subfolder to show that
    // folders are listed too.
    QDir(casa->path()).mkpath("Pictures/sub");
    const QString pics = QDir(casa->path()).filePath("Pictures");
    QImage img(60, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    img.save(pics + "/a.png");
    img.save(pics + "/B.JPG", "JPG");
    img.save(pics + "/c.jpeg", "JPG");
    img.save(pics + "/.oculto.png");
    QFile(pics + "/notas.txt").open(QIODevice::WriteOnly);

    botao("btn_logo_load")->click();
    ASSERT_TRUE(popup());
    EXPECT_EQ(popup()->windowTitle(), "Escolher logo (PNG/JPG até 20 MB)");
    EXPECT_EQ(popup()->size(), app->janela()->size() * 0.9);
    EXPECT_EQ(vista()->viewMode(), QListView::IconMode);
    // The hidden picture and the text file are left out; the extension's case makes no difference.
    EXPECT_EQ(listados(), (QStringList{"B.JPG", "a.png", "c.jpeg", "sub"}));
    // Folders and files each show an icon, also where the desktop has no icon theme.
    {
        auto* m = qobject_cast<QFileSystemModel*>(vista()->model());
        for (int i = 0; i < m->rowCount(vista()->rootIndex()); ++i) {
            const QModelIndex item = m->index(i, 0, vista()->rootIndex());
            EXPECT_FALSE(item.data(Qt::DecorationRole).value<QIcon>().isNull()) << item.data().toString().toStdString();
        }
    }
    EXPECT_FALSE(escolher()->isEnabled());
    selecionar("sub");
    EXPECT_FALSE(escolher()->isEnabled());  // a folder cannot be chosen
    selecionar("B.JPG");
    EXPECT_TRUE(escolher()->isEnabled());
    escolher()->click();
    apoio::esperar(10);
    EXPECT_FALSE(popup());
    // The popup closes before the import has finished, so the stored file can be checked only
    // after this wait.
    esperar_importacao();
    EXPECT_TRUE(QFileInfo::exists(logo()));
    EXPECT_FALSE(preview()->pixmap().isNull());
}

TEST_F(Chooser, CancelChangesNothing) {
    QImage img(60, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    // The home has no picture folder here, so the chooser opens on the home itself and must list
    // this file.
    img.save(casa->path() + "/a.png");
    botao("btn_logo_load")->click();
    EXPECT_EQ(listados(), QStringList{"a.png"});
    // Selecting first makes the test stricter: even with a valid choice waiting, cancelling must
    // import nothing.
    selecionar("a.png");
    popup()->findChild<QPushButton*>("btn_logo_cancelar")->click();
    apoio::esperar(10);
    EXPECT_FALSE(popup());
    EXPECT_FALSE(QFileInfo::exists(logo()));
    EXPECT_TRUE(preview()->pixmap().isNull());
}

// The WhatsApp texts, the guardian's among them: a file from before the guardian's texts keeps
// the clinic's own, shows the guardian's defaults, and saves all four in their order.
TEST_F(TelaConfig, MensagensDoResponsavelNoEditor) {
    base.escrever("dados_local/config/mensagens.json", R"({"confirmacao": "Oi {nome}!", "aniversario": "Viva {nome}!"})");
    iniciar();
    auto editor = [&](const char* id) { return app->w<QPlainTextEdit>("configpage", id); };
    const char* ids[] = {"inp_msg_confirmacao", "inp_msg_confirmacao_responsavel", "inp_msg_aniversario",
                         "inp_msg_aniversario_responsavel"};
    for (const char* id : ids) ASSERT_TRUE(editor(id)) << id;
    const auto padrao = mensagens::padrao();
    EXPECT_EQ(editor("inp_msg_confirmacao")->toPlainText(), "Oi {nome}!");
    EXPECT_EQ(editor("inp_msg_confirmacao_responsavel")->toPlainText(), padrao.confirmacao_responsavel);
    EXPECT_EQ(editor("inp_msg_aniversario_responsavel")->toPlainText(), padrao.aniversario_responsavel);
    EXPECT_TRUE(app->w<QLabel>("configpage", "lbl_msg_marcadores")->text().contains("{responsavel}"));

    // Only this text is edited; the clinic's own confirmation text must come through the same save
    // unchanged.
    editor("inp_msg_aniversario_responsavel")->setPlainText("Oi {responsavel}, parabéns a {primeiro_nome}!");
    // The button that saves the clinic's data writes the message texts as well.
    botao("btn_salvar_config")->click();
    fechar_alertas();
    const auto json = core::ler_objeto_json(base.em("dados_local/config/mensagens.json"));
    ASSERT_TRUE(json);
    std::vector<std::string> chaves;
    for (auto it = json->begin(); it != json->end(); ++it) chaves.push_back(it.key());
    // The two older keys come first and the guardian's follow, which is not the order of the ids
    // above.
    EXPECT_EQ(chaves, (std::vector<std::string>{"confirmacao", "aniversario", "confirmacao_responsavel", "aniversario_responsavel"}));
    EXPECT_EQ((*json)["confirmacao"], "Oi {nome}!");
    EXPECT_EQ((*json)["aniversario_responsavel"], "Oi {responsavel}, parabéns a {primeiro_nome}!");

    // "Restaurar textos padrão" gives every editor its default back.
    botao("btn_msg_padrao")->click();
    // The first editor held the clinic's text and the second the one just typed, so both checks
    // need a real change.
    EXPECT_EQ(editor("inp_msg_confirmacao")->toPlainText(), padrao.confirmacao);
    EXPECT_EQ(editor("inp_msg_aniversario_responsavel")->toPlainText(), padrao.aniversario_responsavel);
}

}  // namespace

