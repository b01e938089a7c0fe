// Backups: a filled data folder backed up and restored comes back byte for byte; hostile,
// damaged and foreign archives are refused with nothing written; the daily copy and the
// keeping of the newest 30; the data folder chosen on this computer.

#include "apoio.h"
#include "clinica_desktop/core/copia_seguranca.h"
#include "clinica_desktop/core/storage.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <zip.h>

namespace {

using core::Json;

// Every folder and file under `raiz`, by relative path; files with their bytes.
std::map<QString, QByteArray> arvore(const QString& raiz) {
    std::map<QString, QByteArray> itens;
    // Hidden entries are listed too, so a leftover with a hidden name changes the result and shows
    // up when two trees are compared.
    QDirIterator it(raiz, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    const QDir base(raiz);
    while (it.hasNext()) {
        it.next();
        const QString rel = base.relativeFilePath(it.filePath());
        if (it.fileInfo().isDir()) {
            // The trailing slash keeps a folder apart from an empty file, which also maps to empty
            // bytes. Folders get entries of their own so that an empty one, such as rascunhos/,
            // has to come back as well.
            itens[rel + u'/'] = {};
        } else {
            QFile f(it.filePath());
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << rel.toStdString();
            itens[rel] = f.readAll();
        }
    }
    return itens;
}

// Creates the parent folders first and replaces an existing file. A failed ASSERT_TRUE returns
// from this helper only, so the calling test carries on. The bytes are flushed when f is closed on
// return.
void escrever(const QString& caminho, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Makes a square picture in memory: a flat background with one half-transparent pixel per column,
// at row (i * 7) % lado. With lado 300, column 50 gets row 350 % 300 = 50. The red value wraps at
// 256 for the wider pictures.
QByteArray png(int lado, QRgb cor) {
    QImage img(lado, lado, QImage::Format_ARGB32);
    img.fill(cor);
    for (int i = 0; i < lado; ++i) img.setPixel(i, (i * 7) % lado, qRgba(i % 256, 30, 200, 128));
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

// A data folder as the clinic fills it: records, charts with their pictures, settings, logo,
// preferences, a session, an empty folder, plus a lock and an interrupted write.
void preencher(const QString& d) {
    // Twelve files written here belong in a copy; the lock and the interrupted write at the end
    // make fourteen on disk. Adding or removing a file means changing the counts of 12 expected in
    // RestauradaIgualAoOriginal.
    escrever(d + QStringLiteral("/pacientes/jose_da_silva/ficha.json"),
             R"({"nome": "José da Silva", "agendamentos": [{"data": "10/03/2030"}]})");
    escrever(d + QStringLiteral("/pacientes/jose_da_silva/odontograma/odontograma_20240315_142501.json"),
             R"({"paciente": "Jose Da Silva", "marcacoes": [{"dente": "11", "texto": "Restauração"}]})");
    escrever(d + QStringLiteral("/pacientes/jose_da_silva/odontograma/odontograma_20240315_142501.png"), png(300, qRgba(0, 0, 0, 0)));
    escrever(d + QStringLiteral("/pacientes/jose_da_silva/odontograma/odontograma_20240315_142501_2.png"), png(64, qRgb(9, 9, 9)));
    escrever(d + QStringLiteral("/pacientes/øyvind_ærø/ficha.json"), R"({"nome": "Øyvind Ærø"})");
    escrever(d + QStringLiteral("/pacientes/øyvind_ærø/atendimentos/20240101_080000/session.json"), "{}");
    QByteArray aleatorio(200000, '\0');
    // The fixed seed gives the same 200000 bytes on every run, so a failure can be repeated, while
    // random content leaves compression next to nothing to gain.
    QRandomGenerator sorteio(16);
    for (char& c : aleatorio) c = static_cast<char>(sorteio.bounded(256));
    escrever(d + QStringLiteral("/pacientes/øyvind_ærø/ficha_tratamento_20240101_080000.pdf"), aleatorio);
    escrever(d + QStringLiteral("/config/clinica.json"), R"({"nome_clinica": "Sorriso"})");
    escrever(d + QStringLiteral("/config/app_prefs.json"), R"({"ambiente": "recepcao"})");
    escrever(d + QStringLiteral("/config/logo/logo.png"), png(120, qRgb(13, 140, 255)));
    escrever(d + QStringLiteral("/config_clinica.json"), "{}");
    // An empty file still counts among the twelve; the empty folder made next does not, but it
    // must exist after a restore.
    escrever(d + QStringLiteral("/pacientes/vazio.txt"), "");
    QDir().mkpath(d + QStringLiteral("/rascunhos"));
    // Left out of every copy:
    escrever(d + QStringLiteral("/pacientes/jose_da_silva/ficha.json.trava"), R"({"computador": "X"})");
    escrever(d + QStringLiteral("/config/clinica.json.gravando.PC.12.abc"), "{");
}

// What a restored tree should look like: the given one minus the two files a copy leaves out. The
// map is taken by value, so the caller's snapshot stays whole for later comparisons.
std::map<QString, QByteArray> sem_travas(std::map<QString, QByteArray> t) {
    t.erase(QStringLiteral("pacientes/jose_da_silva/ficha.json.trava"));
    t.erase(QStringLiteral("config/clinica.json.gravando.PC.12.abc"));
    return t;
}

// Gives a test its own data and backup folders side by side in a temporary root. raiz must stay
// the first member, because the two paths are initialized from it; its destructor removes the
// whole tree. Only copias is created here, dados appears once preencher writes into it.
struct Pastas {
    QTemporaryDir raiz;
    QString dados = raiz.filePath(QStringLiteral("dados_local"));
    QString copias = raiz.filePath(QStringLiteral("copias"));
    Pastas() { QDir().mkpath(copias); }
};

TEST(Copia, RestauradaIgualAoOriginal) {
    Pastas p;
    preencher(p.dados);
    // Taken before the backup, this snapshot serves twice: to show that copying changed nothing in
    // the source, and, without the two left-out files, as the expected restored tree.
    const auto original = arvore(p.dados);

    const copia::CopiaFeita feita =
        copia::criar_copia(p.dados, p.copias, QDateTime(QDate(2026, 12, 15), QTime(9, 30, 0)));
    EXPECT_EQ(QFileInfo(feita.arquivo).fileName(), QStringLiteral("copia_clinica_20261215_093000.zip"));
    EXPECT_EQ(feita.arquivos, 12);
    EXPECT_EQ(QDir(p.copias).entryList(QDir::Files), QStringList{QStringLiteral("copia_clinica_20261215_093000.zip")})
        << "a temporary file was left beside the archive";
    // The data folder itself is untouched, locks included.
    EXPECT_EQ(arvore(p.dados), original);

    // The name comes from the data folder and the given time, and the folder must not exist yet
    // when restaurar_copia receives it.
    const QString destino = copia::pasta_para_restaurar(p.dados, QDateTime(QDate(2026, 12, 16), QTime(8, 0, 0)));
    EXPECT_EQ(destino, p.raiz.filePath(QStringLiteral("dados_local_restaurada_20261216_080000")));
    const copia::CopiaRestaurada r = copia::restaurar_copia(feita.arquivo, destino);
    EXPECT_EQ(r.pasta, destino);
    EXPECT_EQ(r.arquivos, 12);
    EXPECT_EQ(r.criada_em, QStringLiteral("15/12/2026 09:30"));
    EXPECT_EQ(arvore(destino), sem_travas(original));
    // The zip format keeps an even number of seconds, so both times are halved before comparing: a
    // file saved at second 11 comes back as 10, and both give 5.
    EXPECT_EQ(QFileInfo(destino + QStringLiteral("/config/logo/logo.png")).lastModified().toSecsSinceEpoch() / 2,
              QFileInfo(p.dados + QStringLiteral("/config/logo/logo.png")).lastModified().toSecsSinceEpoch() / 2)
        << "file times come back (to the zip format's two seconds)";

    // A second copy of the same second, and a restore of it beside the first one.
    const auto segunda = copia::criar_copia(p.dados, p.copias, QDateTime(QDate(2026, 12, 15), QTime(9, 30, 0)));
    EXPECT_EQ(QFileInfo(segunda.arquivo).fileName(), QStringLiteral("copia_clinica_20261215_093000_2.zip"));
    // Same moment as the first restore, whose folder now exists, so the name has to move on to the
    // _2 suffix.
    const QString outro = copia::pasta_para_restaurar(p.dados, QDateTime(QDate(2026, 12, 16), QTime(8, 0, 0)));
    EXPECT_EQ(outro, destino + QStringLiteral("_2"));
    EXPECT_THROW(copia::restaurar_copia(segunda.arquivo, destino), copia::ErroCopia) << "an existing folder is never written into";
}

// Builds an archive with the given entries (name -> content; a content of "->target" makes a
// symbolic link), with or without the program's mark.
QString montar_zip(const QString& caminho, const std::vector<std::pair<std::string, std::string>>& entradas,
                   const char* marca = R"({"programa": "clinica_desktop", "formato": 1})") {
    int erro = 0;
    zip_t* z = zip_open(QFile::encodeName(caminho).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    EXPECT_NE(z, nullptr);
    // zip_source_buffer does not copy the data, and libzip reads it only in zip_close, so every
    // content must stay alive and in place until then. The reserve, with one extra slot for the
    // mark, prevents a reallocation, which would move short strings stored inside the string
    // objects and leave their pointers dangling.
    std::vector<std::string> guardados;
    guardados.reserve(entradas.size() + 1);
    auto adicionar = [&](const std::string& nome, const std::string& conteudo) {
        // A copy is kept because the argument may be a temporary, as with the substr(2) of a link.
        // The source is built from the stored string, with 0 telling libzip not to free it.
        guardados.push_back(conteudo);
        const std::string& c = guardados.back();
        zip_source_t* s = zip_source_buffer(z, c.data(), c.size(), 0);
        const zip_int64_t i = zip_file_add(z, nome.c_str(), s, ZIP_FL_ENC_UTF_8);
        EXPECT_GE(i, 0) << nome;
        return static_cast<zip_uint64_t>(i);
    };
    for (const auto& [nome, conteudo] : entradas) {
        // True only when the content starts with the arrow, since rfind may match at position 0
        // alone. The rest of the text becomes the link's target, which is how Unix zip tools store
        // a symbolic link.
        if (conteudo.rfind("->", 0) == 0) {
            const zip_uint64_t i = adicionar(nome, conteudo.substr(2));
            // The Unix mode sits in the upper 16 bits of the external attributes: 0120000 marks a
            // symbolic link and 0777 is its permissions. Without this the entry would be a plain
            // file holding the target's text.
            zip_file_set_external_attributes(z, i, 0, ZIP_OPSYS_UNIX, (0120777u) << 16);
        } else {
            adicionar(nome, conteudo);
        }
    }
    // A null marca leaves the mark out, for the case of a zip that is not one of the program's
    // copies.
    if (marca) adicionar("copia_clinica.json", marca);
    // The archive is written to disk here, so this has to run before guardados goes out of scope.
    EXPECT_EQ(zip_close(z), 0);
    return caminho;
}

// The progress of a backup and of a restore counts up to the files, and a stop asked for
// (the user's "Cancelar") leaves nothing: no archive, no partial folder.
TEST(Copia, ProgressoECancelamento) {
    Pastas p;
    preencher(p.dados);
    // acompanhar holds the address of this flag, so setting it later reaches the following calls
    // without building a new object.
    std::atomic<bool> parar{false};
    int ultimo = -1, total = -1;
    bool em_ordem = true;
    copia::Acompanhamento acompanhar;
    acompanhar.cancelar = &parar;
    acompanhar.progresso = [&](int feitos, int de) {
        // One bad step keeps em_ordem false for good: the count may repeat but not go down, nor
        // pass the total. Starting ultimo at -1 lets the first report be 0.
        em_ordem = em_ordem && feitos >= ultimo && feitos <= de;
        ultimo = feitos;
        total = de;
    };
    const copia::CopiaFeita feita = copia::criar_copia(p.dados, p.copias, QDateTime::currentDateTime(), &acompanhar);
    EXPECT_TRUE(em_ordem);
    // total starts at -1, so this also fails if the backup never reported any progress.
    EXPECT_EQ(total, feita.arquivos);

    // The restore counts from the beginning again; with the backup's last count left in ultimo,
    // its first report would look like a step backwards.
    ultimo = -1;
    const QString destino = copia::pasta_para_restaurar(p.dados);
    EXPECT_EQ(copia::restaurar_copia(feita.arquivo, destino, &acompanhar).arquivos, feita.arquivos);
    EXPECT_TRUE(em_ordem);
    EXPECT_EQ(total, feita.arquivos);

    // The stop is already requested when both calls begin, so each must give up by throwing
    // CopiaCancelada.
    parar = true;
    // Hidden files are part of the listing, so a temporary archive with a hidden name would be
    // noticed too.
    const QStringList antes = QDir(p.copias).entryList(QDir::Files | QDir::Hidden);
    EXPECT_THROW(copia::criar_copia(p.dados, p.copias, QDateTime::currentDateTime().addSecs(5), &acompanhar),
                 copia::CopiaCancelada);
    EXPECT_EQ(QDir(p.copias).entryList(QDir::Files | QDir::Hidden), antes);
    // A minute later than the first restore, so the name differs from the folder already restored
    // and its absence can be checked.
    const QString outro = copia::pasta_para_restaurar(p.dados, QDateTime::currentDateTime().addSecs(60));
    EXPECT_THROW(copia::restaurar_copia(feita.arquivo, outro, &acompanhar), copia::CopiaCancelada);
    EXPECT_FALSE(QFileInfo::exists(outro));
    EXPECT_FALSE(QFileInfo::exists(outro + QStringLiteral(".parcial")));
}

TEST(Copia, ArquivosHostisOuDanificadosSaoRecusados) {
    Pastas p;
    preencher(p.dados);
    const auto dados_antes = arvore(p.dados);
    const QString boa = copia::criar_copia(p.dados, p.copias).arquivo;
    QByteArray bytes_boa;
    {
        QFile f(boa);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        bytes_boa = f.readAll();
    }

    struct Caso {
        const char* nome;
        std::function<QString(const QString&)> fazer;  // writes the archive, returns its path
        const char* mensagem;                           // part of the user's message
    };
    // Returns a function that builds the archive only when the loop calls it with a path. The
    // entries are captured by value because the braced lists in the table are gone by then; marca
    // is just a pointer, which is fine for string literals.
    auto zip = [](std::vector<std::pair<std::string, std::string>> e, const char* marca = R"({"programa": "clinica_desktop"})") {
        return [e, marca](const QString& c) { return montar_zip(c, e, marca); };
    };
    auto bytes = [](QByteArray b) {
        return [b](const QString& c) {
            escrever(c, b);
            return c;
        };
    };
    QByteArray danificada = bytes_boa;
    // Inside the first stored picture's data: its CRC no longer matches.
    const qsizetype meio = bytes_boa.indexOf("IDAT");
    ASSERT_GT(meio, 0);
    // Flips bits in 40 bytes and keeps the length, so the zip's directory and offsets still hold
    // and the damage is found only when the entry is read. Finding IDAT in the raw archive relies
    // on a picture being stored uncompressed.
    for (qsizetype i = meio + 20; i < meio + 60; ++i) danificada[i] = static_cast<char>(danificada[i] ^ 0x5a);

    // An entry must sit under dados_local/ before its path is judged: /tmp/fora.txt gives "não é
    // uma cópia", while dados_local//tmp/fora.txt gives "caminho inseguro". The link case puts a
    // good entry first, so refusing it must leave no trace of ok.json either. The cut archive
    // loses the directory that a zip keeps at its end.
    const std::vector<Caso> casos = {
        {"zip-slip", zip({{"dados_local/../fora.txt", "x"}}), "caminho inseguro"},
        {"zip-slip profundo", zip({{"dados_local/pacientes/../../../fora.txt", "x"}}), "caminho inseguro"},
        {"barra invertida", zip({{"dados_local/a\\..\\..\\fora.txt", "x"}}), "caminho inseguro"},
        {"unidade do Windows", zip({{"dados_local/C:/fora.txt", "x"}}), "caminho inseguro"},
        {"caminho absoluto dentro", zip({{"dados_local//tmp/fora.txt", "x"}}), "caminho inseguro"},
        {"caminho absoluto", zip({{"/tmp/fora.txt", "x"}}), "não é uma cópia"},
        {"link", zip({{"dados_local/config/ok.json", "{}"}, {"dados_local/config/link", "->/etc/passwd"}}), "atalho"},
        {"sem a marca", zip({{"dados_local/config/clinica.json", "{}"}}, nullptr), "não é uma cópia"},
        {"marca de outro programa", zip({{"dados_local/a.txt", "a"}}, R"({"programa": "outro"})"), "não é uma cópia"},
        {"entrada fora da pasta", zip({{"dados_local/a.txt", "a"}, {"leia-me.txt", "oi"}}), "não é uma cópia"},
        {"dados danificados", bytes(danificada), "danificado"},
        {"arquivo cortado", bytes(bytes_boa.left(bytes_boa.size() / 2)), "danificado"},
        {"texto com nome de zip", bytes("isto não é um zip"), "danificado"},
        {"vazio", bytes(""), "danificado"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString arquivo = c.fazer(p.raiz.filePath(QStringLiteral("hostil.zip")));
        const QString destino = copia::pasta_para_restaurar(p.dados);
        try {
            copia::restaurar_copia(arquivo, destino);
            // Reached only when the restore did not throw. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << "restored";
        } catch (const copia::ErroCopia& e) {
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(c.mensagem))) << e.mensagem().toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(destino));
        EXPECT_FALSE(QFileInfo::exists(destino + QStringLiteral(".parcial")));
        // Where dados_local/../fora.txt would land if the entry were written relative to a folder
        // beside the data.
        EXPECT_FALSE(QFileInfo::exists(p.raiz.filePath(QStringLiteral("fora.txt"))));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/fora.txt")));
        // Clears the path for the next case, and lets the final listing of the root expect only
        // the two original folders.
        QFile::remove(arquivo);
    }
    EXPECT_EQ(arvore(p.dados), dados_antes);
    EXPECT_EQ(QDir(p.raiz.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("copias"), QStringLiteral("dados_local")}));
}

TEST(Copia, UmaPorDiaEAsTrintaMaisRecentes) {
    Pastas p;
    preencher(p.dados);
    // A copy for every day of November, two of them on the 1st, and a file of another name,
    // which is never touched.
    for (int d = 1; d <= 30; ++d)
        escrever(p.copias + QStringLiteral("/copia_clinica_202611%1_080000.zip").arg(d, 2, 10, QLatin1Char('0')), "velha");
    // Makes 31 old copies; today's brings them to 32, so keeping 30 drops both from the 1st. This
    // one is written last and still has to go, so age is read from the name, not from the file's
    // time. The contents are not real zips.
    escrever(p.copias + QStringLiteral("/copia_clinica_20261101_080000_2.zip"), "velha");
    escrever(p.copias + QStringLiteral("/notas.txt"), "minhas notas");
    const QDateTime hoje(QDate(2026, 12, 15), QTime(8, 5, 0));

    const QString feita = copia::copia_do_dia(p.dados, p.copias, hoje);
    EXPECT_EQ(QFileInfo(feita).fileName(), QStringLiteral("copia_clinica_20261215_080500.zip"));
    const QStringList restantes = copia::copias_na_pasta(p.copias);
    // ASSERT stops the test here, because last() and first() below must not be called on an empty
    // list.
    ASSERT_EQ(restantes.size(), 30);
    EXPECT_EQ(restantes.last(), feita);
    EXPECT_EQ(QFileInfo(restantes.first()).fileName(), QStringLiteral("copia_clinica_20261102_080000.zip"))
        << "the oldest go first, the second copy of a second after the first";
    EXPECT_FALSE(QFile::exists(p.copias + QStringLiteral("/copia_clinica_20261101_080000_2.zip")));
    EXPECT_TRUE(QFile::exists(p.copias + QStringLiteral("/notas.txt")));

    // Started again the same day: no second copy.
    EXPECT_TRUE(copia::copia_do_dia(p.dados, p.copias, hoje.addSecs(3600)).isEmpty());
    EXPECT_EQ(copia::copias_na_pasta(p.copias).size(), 30);
    // A missing backup folder is reported, not created.
    EXPECT_THROW(copia::copia_do_dia(p.dados, p.raiz.filePath(QStringLiteral("pendrive")), hoje), copia::ErroCopia);
    EXPECT_FALSE(QFileInfo::exists(p.raiz.filePath(QStringLiteral("pendrive"))));
}

// The data folder and the backup folder chosen on this computer.
TEST(PastaDeDados, EscolhaNesteComputador) {
    apoio::BaseTemporaria base(false);
    QTemporaryDir compartilhada;
    const QString b = base.caminho();
    const QString padrao = storage::raiz_local(b).caminho;
    EXPECT_EQ(padrao, base.em(QStringLiteral("dados_local")));

    struct Caso {
        QString pasta;
        const char* mensagem;
    };
    escrever(base.em(QStringLiteral("um_arquivo")), "x");
    for (const Caso& c : {Caso{base.em(QStringLiteral("nao_existe")), "não existe"},
                          Caso{base.em(QStringLiteral("um_arquivo")), "não é uma pasta"}}) {
        // The result holds the message for the user when the folder is refused and is empty when
        // it is accepted, so the EXPECT_FALSE on later choices means success.
        const auto problema = storage::escolher_pasta_dados(b, c.pasta);
        // Must hold before problema is dereferenced below.
        ASSERT_TRUE(problema);
        EXPECT_TRUE(problema->contains(QString::fromUtf8(c.mensagem))) << problema->toStdString();
        EXPECT_TRUE(storage::pasta_escolhida(b).isEmpty()) << "the old choice stays";
    }

    EXPECT_FALSE(storage::escolher_pasta_dados(b, compartilhada.path()));
    EXPECT_EQ(storage::pasta_escolhida(b), compartilhada.path());
    // Kept on this computer, outside the shared folder, and app_prefs.json stays here too.
    EXPECT_TRUE(QFile::exists(base.em(QStringLiteral("dados_local/config/este_computador.json"))));
    // Choosing a folder writes nothing into it; the choice is recorded under the program's own
    // base.
    EXPECT_TRUE(QDir(compartilhada.path()).isEmpty());
    EXPECT_EQ(storage::raiz_dados(b).modo, storage::ModoDados::PastaEscolhida);
    EXPECT_EQ(storage::raiz_dados(b).caminho, compartilhada.path());

    // The backup folder must not lie inside the data folder; it is kept beside the data choice.
    const QString dentro = compartilhada.filePath(QStringLiteral("copias"));
    // The folder is created first, so that its being missing cannot be the reason for the refusal.
    QDir().mkpath(dentro);
    EXPECT_TRUE(storage::escolher_pasta_copias(b, dentro));
    QTemporaryDir pendrive;
    EXPECT_FALSE(storage::escolher_pasta_copias(b, pendrive.path()));
    EXPECT_EQ(storage::pasta_copias(b), pendrive.path());
    // Saving the backup folder must leave the data folder's entry as it was, since both choices
    // are kept together.
    EXPECT_EQ(storage::pasta_escolhida(b), compartilhada.path());

    // Back to the default folder.
    EXPECT_FALSE(storage::escolher_pasta_dados(b, padrao));
    EXPECT_TRUE(storage::pasta_escolhida(b).isEmpty());
}

TEST(PastaDeDados, PastaEscolhidaInacessivelNaoEhCriada) {
    apoio::BaseTemporaria base(false);
    const QString sumida = base.em(QStringLiteral("rede/clinica"));
    // Sets the root directly, because escolher_pasta_dados refuses a folder that does not exist.
    // This stands for a shared folder that was chosen earlier and cannot be reached now.
    storage::definir_raiz_dados(base.caminho(), {sumida, storage::ModoDados::PastaEscolhida});
    EXPECT_THROW(storage::patient_folder(base.caminho(), QStringLiteral("Ana")), core::ErroArquivo);
    EXPECT_FALSE(QFileInfo::exists(sumida)) << "a local folder would split the clinic's data";
    // This computer's own files still have their place.
    EXPECT_EQ(storage::config_local(base.caminho()), base.em(QStringLiteral("dados_local/config")));
}

}  // namespace
