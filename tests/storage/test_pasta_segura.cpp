// The data folder against its own users: a symbolic link put inside it never takes a write,
// a rename or a copy outside; what the program writes is readable by its owner only; and what
// killed backups leave behind is removed by the next backup.

#include "apoio.h"
#include "clinica_desktop/core/copia_seguranca.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/core/storage_ficha.h"
#include "clinica_desktop/core/storage_odonto.h"
#include "clinica_desktop/core/storage_sessoes.h"
#include "clinica_desktop/core/caminho_plataforma.h"
#include "clinica_desktop/core/trava.h"
#include "clinica_desktop/plataforma/estado_arquivo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <map>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using core::Json;

void escrever(const QString& caminho, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

#ifndef _WIN32
// QFile::link makes a .lnk shortcut on Windows, not a link the file system follows.

// Every entry under `raiz` with its text (folders with none), to see that nothing changed.
std::map<QString, QString> conteudo(const QString& raiz) {
    std::map<QString, QString> itens;
    QDirIterator it(raiz, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        QFile f(it.filePath());
        itens[QDir(raiz).relativeFilePath(it.filePath())] =
            it.fileInfo().isFile() && f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    return itens;
}

// A data folder of its own, and a folder outside it that a link will point to.
struct Cenario {
    apoio::BaseTemporaria base{false};
    QTemporaryDir fora;
    QString pacientes() const { return storage::patients_root(base.caminho()); }
};

TEST(PastaSegura, NenhumGravadorPassaPorUmaPastaDePacienteQueEhAtalho) {
    // Every writer of a patient's folder, each run on a folder that is a link to another place.
    const struct {
        const char* nome;
        std::function<void(const QString& base)> gravar;
    } gravadores[] = {
        {"a ficha do formulário",
         [](const QString& b) { storage::salvar_ficha_formulario(b, {QStringLiteral("Ana Lima"), {}, {}, {}, {}, {}}); }},
        {"um agendamento",
         [](const QString& b) {
             storage::alterar_ficha_paciente(b, QStringLiteral("ana_lima"), storage::SeAusente::criar,
                                             [](Json& f) { f["agendamentos"] = Json::array({Json::object()}); });
         }},
        {"o perfil", [](const QString& b) { storage::save_patient_profile(b, QStringLiteral("Ana Lima"), {}, {}, {}, {}); }},
        {"um odontograma",
         [](const QString& b) {
             storage::save_odonto_json(storage::caminho_dados(b, {QStringLiteral("pacientes/ana_lima/odontograma")}),
                                       QStringLiteral("adulto"), Json::array(), false);
         }},
        {"um arquivo qualquer",
         [](const QString& b) {
             core::gravar_arquivo_atomico(storage::caminho_dados(b, {QStringLiteral("pacientes/ana_lima/historico.pdf")}),
                                          "%PDF");
         }},
        {"uma sessão", [](const QString& b) { storage::create_session(b, QStringLiteral("ana_lima")); }},
        {"uma subpasta nova",
         [](const QString& b) { storage::patient_folder(b, QStringLiteral("ana_lima"), QStringLiteral("documentos")); }},
    };
    for (const auto& g : gravadores) {
        SCOPED_TRACE(g.nome);
        Cenario c;
        escrever(c.fora.filePath(QStringLiteral("ficha.json")), R"({"nome": "Outra Pessoa"})");
        ASSERT_TRUE(QFile::link(c.fora.path(), QDir(c.pacientes()).filePath(QStringLiteral("ana_lima"))));
        const auto antes = conteudo(c.fora.path());
        try {
            g.gravar(c.base.caminho());
            ADD_FAILURE() << "gravou através do atalho";
        } catch (const core::ErroParaUsuario& e) {
            EXPECT_EQ(e.mensagem(), core::mensagem_atalho());
        }
        EXPECT_EQ(conteudo(c.fora.path()), antes);
    }
}

TEST(PastaSegura, FichaQueEhAtalhoNaoEhLidaNemCopiadaNemSobrescrita) {
    Cenario c;
    // Not JSON: a save over an unreadable record keeps a copy of the old bytes beside it, which
    // must never be the bytes of a file outside.
    const QString segredo = c.fora.filePath(QStringLiteral("segredo.txt"));
    escrever(segredo, "senha do servidor");
    const QString pasta = storage::patient_folder(c.base.caminho(), QStringLiteral("Ana Lima"));
    ASSERT_TRUE(QFile::link(segredo, QDir(pasta).filePath(QStringLiteral("ficha.json"))));

    testing::internal::CaptureStdout();
    const Json lida = storage::load_patient_profile(c.base.caminho(), QStringLiteral("Ana Lima"));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(lida.empty());
    EXPECT_NE(log.find("[DADOS] Atalho (link simbólico) ignorado"), std::string::npos) << log;

    EXPECT_THROW(storage::salvar_ficha_formulario(c.base.caminho(), {QStringLiteral("Ana Lima"), {}, {}, {}, {}, {}}),
                 core::ErroParaUsuario);
    EXPECT_THROW(core::gravar_json_atomico(QDir(pasta).filePath(QStringLiteral("ficha.json")), Json::object()),
                 core::ErroParaUsuario);
    QFile f(segredo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("senha do servidor"));
    EXPECT_TRUE(QFileInfo(QDir(pasta).filePath(QStringLiteral("ficha.json"))).isSymLink());
    EXPECT_EQ(QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("ficha.json")});
}

TEST(PastaSegura, ListasDeixamAtalhosDeFora) {
    Cenario c;
    escrever(c.fora.filePath(QStringLiteral("ficha.json")), R"({"nome": "Outra Pessoa"})");
    escrever(c.fora.filePath(QStringLiteral("odontograma_1.json")), "{}");
    storage::salvar_ficha_formulario(c.base.caminho(), {QStringLiteral("Bia"), {}, {}, {}, {}, {}});
    ASSERT_TRUE(QFile::link(c.fora.path(), QDir(c.pacientes()).filePath(QStringLiteral("ana_lima"))));
    const QString odonto = storage::patient_folder(c.base.caminho(), QStringLiteral("Bia"), QStringLiteral("odontograma"));
    ASSERT_TRUE(QFile::link(c.fora.filePath(QStringLiteral("odontograma_1.json")),
                            QDir(odonto).filePath(QStringLiteral("odontograma_2.json"))));

    QStringList vistas;
    for (const auto& [nome, estado] : plataforma::estados_nas_subpastas(core::caminho_plataforma(c.pacientes()), "ficha.json"))
        vistas << QString::fromStdString(nome);
    EXPECT_EQ(vistas, QStringList{QStringLiteral("bia")});
    EXPECT_TRUE(storage::list_jsons(odonto).isEmpty());
    EXPECT_FALSE(plataforma::estado_arquivo(core::caminho_plataforma(QDir(odonto).filePath(QStringLiteral("odontograma_2.json")))).existe);
}

TEST(PastaSegura, AtalhoAcimaDaPastaDeDadosEhAceito) {
    // A data folder reached through a link (a share mounted elsewhere, a home folder that is a
    // link, dados_local itself moved to another disk) is fine: only what lies inside it is kept
    // free of links.
    const struct {
        const char* nome;
        const char* atalho;  // the link, made to the folder "real"
        const char* raiz;    // the data folder, through the link
    } casos[] = {
        {"uma pasta acima", "atalho", "atalho/dados_local"},
        {"a própria pasta de dados", "dados_local", "dados_local"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir fora;
        const QString real = fora.filePath(QStringLiteral("real"));
        ASSERT_TRUE(QDir().mkpath(real));
        ASSERT_TRUE(QFile::link(real, fora.filePath(QString::fromUtf8(c.atalho))));
        apoio::BaseTemporaria base(false);
        storage::definir_raiz_dados(base.caminho(), {fora.filePath(QString::fromUtf8(c.raiz)), storage::ModoDados::Portatil});
        storage::salvar_ficha_formulario(base.caminho(), {QStringLiteral("Ana Lima"), {}, {}, {}, {}, {}});
        EXPECT_EQ(storage::load_patient_profile(base.caminho(), QStringLiteral("Ana Lima")).value("nome", ""), "Ana Lima");
        EXPECT_TRUE(QDirIterator(real, {QStringLiteral("ficha.json")}, QDir::Files, QDirIterator::Subdirectories).hasNext());
    }
}

// Modes of everything under `raiz` that group or others could use.
QStringList abertos_a_outros(const QString& raiz) {
    QStringList abertos;
    QDirIterator it(raiz, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        struct stat st {};
        if (::lstat(QFile::encodeName(it.filePath()).constData(), &st) == 0 && (st.st_mode & 077))
            abertos << QStringLiteral("%1 %2").arg(QDir(raiz).relativeFilePath(it.filePath())).arg(st.st_mode & 0777, 0, 8);
    }
    return abertos;
}

TEST(PastaSegura, TudoQueOProgramaGravaSoODonoLe) {
    const mode_t antes = ::umask(022);  // the usual umask, which leaves files readable by all
    apoio::BaseTemporaria base(false);
    // A data folder made by an older version, open to everyone: folders 0755, files 0644.
    escrever(base.em(QStringLiteral("dados_local/pacientes/velho/ficha.json")), R"({"nome": "Velho"})");
    QFile::setPermissions(base.em(QStringLiteral("dados_local")), QFile::Permissions(0x7755));
    const QString b = base.caminho();

    storage::salvar_ficha_formulario(b, {QStringLiteral("Ana Lima"), {}, {}, {}, {}, {}});
    storage::alterar_ficha_paciente(b, QStringLiteral("ana_lima"), storage::SeAusente::recusar,
                                    [](Json& f) { f["agendamentos"].push_back(Json::object()); });
    // An unreadable record: the save keeps a copy of it beside the new one.
    escrever(storage::ficha_path(b, QStringLiteral("Caio")), "{quebrado");
    EXPECT_FALSE(storage::salvar_ficha_formulario(b, {QStringLiteral("Caio"), {}, {}, {}, {}, {}}).copia_ilegivel.isEmpty());
    const QString odonto = storage::patient_folder(b, QStringLiteral("ana_lima"), QStringLiteral("odontograma"));
    const auto [registro, ts] = storage::save_odonto_json(odonto, QStringLiteral("adulto"), Json::array(), false);
    ASSERT_TRUE(storage::gravar_snapshot_png(QDir(odonto).filePath(QStringLiteral("odontograma_%1.png").arg(ts)), "png"));
    storage::create_session(b, QStringLiteral("ana_lima"));
    storage::load_clinic_config(b);
    const QString dados = storage::data_root(b);
    {
        const core::TravaArquivo trava(storage::ficha_path(b, QStringLiteral("ana_lima")), QStringLiteral("O prontuário"));
        EXPECT_EQ(abertos_a_outros(dados), QStringList{});
    }

    QTemporaryDir copias;
    const copia::CopiaFeita feita = copia::criar_copia(dados, copias.path());
    const QString restaurada = copia::pasta_para_restaurar(dados);
    copia::restaurar_copia(feita.arquivo, restaurada);
    ::umask(antes);

    EXPECT_EQ(QFile::permissions(dados) & QFile::Permissions(0x0077), QFile::Permissions());
    EXPECT_EQ(abertos_a_outros(dados), QStringList{});
    EXPECT_EQ(abertos_a_outros(copias.path()), QStringList{});
    EXPECT_EQ(abertos_a_outros(QFileInfo(restaurada).absolutePath()), QStringList{});
}

#endif  // _WIN32

TEST(PastaSegura, CopiaRemoveOQueCopiasInterrompidasDeixaram) {
    apoio::BaseTemporaria base(false);
    const QString dados = storage::data_root(base.caminho());
    escrever(QDir(dados).filePath(QStringLiteral("pacientes/ana/ficha.json")), "{}");
    QTemporaryDir copias;
    const QString eu = core::nome_computador();
    const QString vivo = QString::number(QCoreApplication::applicationPid());
    const QString morto = QStringLiteral("999999999");  // no process has that number
    const QString nome = QStringLiteral("copia_clinica_20270101_100000.zip.gravando.");
    const QDateTime agora = QDateTime::currentDateTime();
    const struct {
        QString arquivo;
        QDateTime modificado;
        bool removido;
    } casos[] = {
        {nome + eu + u'.' + morto + QStringLiteral(".k3j9"), agora, true},
        // libzip's working file, one more part after ours
        {nome + eu + u'.' + morto + QStringLiteral(".k3j9.Ab12Cd"), agora, true},
        {nome + eu + u'.' + vivo + QStringLiteral(".x7"), agora, false},
        {nome + eu + u'.' + vivo + QStringLiteral(".x7.Zz99Yy"), agora, false},
        {nome + QStringLiteral("OUTRO.123.q1"), agora.addSecs(-600), false},
        {nome + QStringLiteral("OUTRO.123.q2"), agora.addDays(-1), true},
        {QStringLiteral("copia_clinica_20270101_100000.zip"), agora.addDays(-1), false},
        {QStringLiteral("relatorio.zip.gravando.") + eu + u'.' + morto + QStringLiteral(".z"), agora, false},
    };
    for (const auto& c : casos) {
        QFile f(QDir(copias.path()).filePath(c.arquivo));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PK parcial");
        ASSERT_TRUE(f.flush());
        ASSERT_TRUE(f.setFileTime(c.modificado, QFileDevice::FileModificationTime));
    }
    const copia::CopiaFeita feita = copia::criar_copia(dados, copias.path());
    QStringList esperados{QFileInfo(feita.arquivo).fileName()};
    for (const auto& c : casos)
        if (!c.removido) esperados << c.arquivo;
    esperados.sort();
    // Nothing of the new copy stays under a working name either.
    QStringList ficaram = QDir(copias.path()).entryList(QDir::Files | QDir::Hidden);
    ficaram.sort();
    EXPECT_EQ(ficaram, esperados);
}

}  // namespace
