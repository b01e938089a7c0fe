// Where the data tree lives. A program folder it may write keeps `dados_local` inside it
// (portable); a read-only one (an installed copy) sends the data to the user's folder. Every
// reader and writer must follow that one decision: a module that joined `dados_local` to the
// program's folder itself would save where nothing can be written, or read another tree.

#include "../agenda/tela_teste.h"
#include "apoio.h"
#include "clinica_desktop/app_prefs.h"
#include "clinica_desktop/core/config_clinica.h"
#include "clinica_desktop/core/storage.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using storage::ModoDados;
using storage::RaizDados;

TEST(RaizDados, Regra) {
    const QString base = QStringLiteral("/opt/clinica-desktop");
    const QString usuario = QStringLiteral("/home/ana/.local/share/Quelvara/clinica_desktop");
    const struct {
        bool gravavel;
        QString usuario;
        ModoDados modo;
        QString caminho;
    } casos[] = {
        {true, usuario, ModoDados::Portatil, base + QStringLiteral("/dados_local")},
        {false, usuario, ModoDados::PastaDoUsuario, usuario + QStringLiteral("/dados_local")},
        // No user folder known: the program's folder is still where the data is looked for.
        {false, QString(), ModoDados::Portatil, base + QStringLiteral("/dados_local")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.gravavel);
        const RaizDados r = storage::escolher_raiz_dados(base, c.gravavel, c.usuario);
        EXPECT_EQ(r.modo, c.modo);
        EXPECT_EQ(r.caminho, c.caminho);
    }
}

// The mark placed by the package or installer decides, not the rights on the folder: this
// folder can be written (and root may write anywhere), yet the data goes to the user's folder.
TEST(RaizDados, CopiaInstaladaUsaPastaDoUsuario) {
    apoio::BaseTemporaria instalada(false);
    instalada.escrever(QStringLiteral("instalado.txt"), "instalado\n");
    const RaizDados r = storage::raiz_dados(instalada.caminho());
    EXPECT_EQ(r.modo, ModoDados::PastaDoUsuario);
    EXPECT_EQ(r.caminho,
              QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("dados_local")));
    EXPECT_FALSE(instalada.existe(QStringLiteral("dados_local")));
}

// Restores a folder's permissions (so that its temporary parent can be removed).
struct Permissoes {
    QString pasta;
    QFile::Permissions antes;
    Permissoes(const QString& p, QFile::Permissions novas) : pasta(p), antes(QFile::permissions(p)) {
        QFile::setPermissions(pasta, novas);
    }
    ~Permissoes() { QFile::setPermissions(pasta, antes); }
};

TEST(RaizDados, DecididaPelaPastaDoPrograma) {
    apoio::BaseTemporaria gravavel(false);
    const RaizDados r = storage::raiz_dados(gravavel.caminho());
    EXPECT_EQ(r.modo, ModoDados::Portatil);
    EXPECT_EQ(r.caminho, gravavel.em(QStringLiteral("dados_local")));
    EXPECT_FALSE(gravavel.existe(QStringLiteral("dados_local"))) << "deciding creates nothing";

    if (geteuid() == 0) GTEST_SKIP() << "root may write into any folder; the read-only cases need another user";
    const QFile::Permissions so_leitura = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup;
    const QString usuario =
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("dados_local"));

    apoio::BaseTemporaria instalada(false);
    apoio::BaseTemporaria com_dados(false);
    com_dados.escrever(QStringLiteral("dados_local/config/app_prefs.json"), "{}");
    {
        const Permissoes p1(instalada.caminho(), so_leitura);
        const Permissoes p2(com_dados.caminho(), so_leitura);
        const Permissoes p3(gravavel.caminho(), so_leitura);
        EXPECT_EQ(storage::raiz_dados(instalada.caminho()).modo, ModoDados::PastaDoUsuario);
        EXPECT_EQ(storage::raiz_dados(instalada.caminho()).caminho, usuario);
        // A read-only folder that already holds a writable dados_local stays portable.
        EXPECT_EQ(storage::raiz_dados(com_dados.caminho()).modo, ModoDados::Portatil);
        // Decided once: a folder that became read-only meanwhile keeps its tree for the run.
        EXPECT_EQ(storage::raiz_dados(gravavel.caminho()).caminho, gravavel.em(QStringLiteral("dados_local")));
    }
}

// A resource base whose data root is a folder outside it, as in an installed copy.
struct DadosFora {
    apoio::BaseTemporaria base;
    QTemporaryDir usuario;
    QString raiz() const { return QDir(usuario.path()).filePath(QStringLiteral("dados_local")); }
    QString em(const QString& rel) const { return QDir(raiz()).filePath(rel); }
    void escrever(const QString& rel, const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(em(rel)).path());
        QFile f(em(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    DadosFora() { storage::definir_raiz_dados(base.caminho(), {raiz(), ModoDados::PastaDoUsuario}); }
};

TEST(RaizDados, ArmazenamentoSegueARaiz) {
    DadosFora d;
    const QString b = d.base.caminho();
    EXPECT_EQ(storage::data_root(b), d.raiz());
    EXPECT_EQ(storage::ficha_path(b, QStringLiteral("José da Silva")), d.em(QStringLiteral("pacientes/jose_da_silva/ficha.json")));
    EXPECT_EQ(storage::drafts_root(b), d.em(QStringLiteral("rascunhos")));
    EXPECT_EQ(app_prefs::prefs_path(b), d.em(QStringLiteral("config/app_prefs.json")));
    EXPECT_EQ(config_clinica::clinica_json_path(b), d.em(QStringLiteral("config/clinica.json")));
    EXPECT_EQ(storage::clinic_config_path(b), d.em(QStringLiteral("config_clinica.json")));

    // Readers find what is in the data root.
    d.escrever(QStringLiteral("config/logo/logo.png"), "png");
    EXPECT_EQ(config_clinica::logo_existente(b), d.em(QStringLiteral("config/logo/logo.png")));
    const auto [id, pasta] = storage::create_session(b, QStringLiteral("Ana"));
    EXPECT_TRUE(pasta.startsWith(d.raiz()));
    const auto hoje = storage::list_today_sessions(b);
    ASSERT_EQ(hoje.size(), 1u);
    EXPECT_EQ(hoje[0].id, id);

    EXPECT_FALSE(d.base.existe(QStringLiteral("dados_local")));
}

// The screens that read files of the data tree themselves (the registry's footer, the
// agenda's list) and the form's save, on a program whose data lives outside its folder.
TEST(RaizDados, ProgramaSegueARaiz) {
    DadosFora d;
    d.escrever(QStringLiteral("config/app_prefs.json"), R"({"ambiente": "recepcao", "remember_last": true})");
    d.escrever(QStringLiteral("config/clinica.json"), R"({"nome_clinica": "Sorriso"})");
    QImage logo(60, 20, QImage::Format_ARGB32);
    logo.fill(Qt::blue);
    QDir().mkpath(d.em(QStringLiteral("config/logo")));
    ASSERT_TRUE(logo.save(d.em(QStringLiteral("config/logo/logo.png"))));

    MainApp app(d.base.caminho());
    app.iniciar();
    apoio::esperar(20);
    EXPECT_EQ(app.tela_atual(), QStringLiteral("fichapage")) << "the preferences were read from the data root";

    app.w<QLineEdit>(QStringLiteral("fichapage"), QStringLiteral("inp_nome"))->setText(QStringLiteral("Ana Souza"));
    app.ficha_salvar();
    EXPECT_TRUE(QFileInfo(d.em(QStringLiteral("pacientes/ana_souza/ficha.json"))).isFile());

    app._ag_select_paciente(QStringLiteral("ana_souza"));
    app.ag_salvar_agendamento(QStringLiteral("10/03/2030"), QStringLiteral("09:00"), QString());
    app.ag_mostrar_agenda();
    QWidget* modal = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("AgendaModal") && w->isVisible()) modal = w;
    ASSERT_TRUE(modal) << "the agenda read the record from the data root";
    EXPECT_EQ(AppTeste::textos<QLabel>(modal->findChild<QWidget*>(QStringLiteral("ag_modal_list"))),
              QStringList{QStringLiteral("10/03/30  09:00")});
    modal->close();

    app._apply_cadastros_footer();
    EXPECT_EQ(app.w<QLabel>(QStringLiteral("cadastrospage"), QStringLiteral("ftr_clinica"))->text(), QStringLiteral("Sorriso"));
    EXPECT_FALSE(app.w<QLabel>(QStringLiteral("cadastrospage"), QStringLiteral("ftr_logo"))->pixmap().isNull());

    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("popup_mensagem")) w->close();
    EXPECT_FALSE(d.base.existe(QStringLiteral("dados_local")));
}

}  // namespace
