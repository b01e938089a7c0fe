// Chart records: the JSON file of a saved chart, reading it back, the PNG snapshot and the
// time a record belongs to.

#include "apoio.h"
#include "clinica_desktop/core/storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using core::Json;

// A file that cannot be opened gives an empty array, the same as an empty file. A check that bytes
// are absent therefore proves something only next to one that finds bytes present.
QByteArray ler_bytes(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates missing parent folders first, so tests can pass nested paths. The fatal assertion needs
// a void function and leaves only this helper: the calling test records the failure and carries
// on. The file closes on return, so the bytes are on disk before the caller reads them.
void escrever(const QString& caminho, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(caminho).path());
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Mode and time are fixed, so two calls with the same arguments compare equal.
Json marcacao(const char* dente, const char* texto) {
    Json m = Json::object();
    m["dente"] = dente;
    m["texto"] = texto;
    m["modo"] = "adulto";
    m["ts"] = "2024-03-15T14:25:01";
    return m;
}

TEST(RegistroOdontograma, GravadoELidoDeVoltaIgual) {
    apoio::BaseTemporaria base(false);
    const QString pasta = storage::patient_folder(base.caminho(), QStringLiteral("maria_da_silva"),
                                                  QStringLiteral("odontograma"));
    // The two entries cover accented text, line breaks, a tooth code that is not a number and an
    // extra key.
    Json marcacoes = Json::array();
    marcacoes.push_back(marcacao("11", "Restauração em resina"));
    Json extra = marcacao("S-ExtE", "linha 1\nlinha 2");
    extra["cor"] = "azul";  // a key the program does not know is carried as it is
    marcacoes.push_back(extra);

    // The record's mode is "infantil" while both entries say "adulto", so the check on "modo"
    // below shows that it comes from this argument and not from the annotations.
    const auto [caminho, ts] = storage::save_odonto_json(pasta, QStringLiteral("infantil"), marcacoes, false);

    EXPECT_EQ(QFileInfo(caminho).fileName(), QStringLiteral("odontograma_%1.json").arg(ts));
    EXPECT_EQ(QFileInfo(caminho).absolutePath(), QFileInfo(pasta).absoluteFilePath());
    // Parsing gives an invalid date when the text does not fit the pattern, so this checks both
    // the layout and that it is a real moment.
    EXPECT_TRUE(QDateTime::fromString(ts, QStringLiteral("yyyyMMdd_HHmmss")).isValid()) << ts.toStdString();

    const Json lido = storage::load_odonto_json(caminho);
    std::vector<std::string> chaves;
    for (const auto& [k, v] : lido.items()) chaves.push_back(k);
    // The expected order is not alphabetical: it holds only if the JSON type keeps keys in the
    // order they were written.
    EXPECT_EQ(chaves, (std::vector<std::string>{"paciente", "modo", "marcacoes", "criado_em",
                                                "snapshot_hide_points"}));
    // No name is passed to the save. It is derived from the patient's folder: underscores become
    // spaces and each word starts with a capital.
    EXPECT_EQ(lido["paciente"], "Maria Da Silva");
    EXPECT_EQ(lido["modo"], "infantil");
    EXPECT_EQ(lido["marcacoes"], marcacoes);
    EXPECT_EQ(lido["snapshot_hide_points"], false);
    // The record's own time is the same moment as its name.
    const QString criado = core::qs(lido["criado_em"].get<std::string>());
    EXPECT_EQ(QDateTime::fromString(criado, QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
                  .toString(QStringLiteral("yyyyMMdd_HHmmss")),
              ts);

    // Accented text is stored as UTF-8 characters, not as escapes; two-space indentation.
    const QByteArray bytes = ler_bytes(caminho);
    EXPECT_TRUE(bytes.contains("Restauração em resina"));
    EXPECT_FALSE(bytes.contains("\\u00"));
    EXPECT_TRUE(bytes.startsWith("{\n  \"paciente\": \"Maria Da Silva\""));

    // Saved again from what was read, the annotations come out identical.
    const auto [caminho2, ts2] = storage::save_odonto_json(
        pasta, core::qs(lido["modo"].get<std::string>()), lido["marcacoes"], lido["snapshot_hide_points"].get<bool>());
    // The time in the name has a resolution of one second, so both saves may produce the same one;
    // the test compares contents and expects nothing about the names. The values passed in were
    // already in memory, so the second write cannot disturb them.
    EXPECT_EQ(storage::load_odonto_json(caminho2)["marcacoes"], marcacoes);
}

TEST(RegistroOdontograma, PacienteEPadroes) {
    apoio::BaseTemporaria base(false);
    struct Caso {
        const char* pasta;
        const char* paciente;
    };
    // "joao_2a" gives "Joao 2A": a letter right after a digit is capitalised too.
    for (const Caso& c : {Caso{"sem_nome", "Sem Nome"}, Caso{"joao_2a", "Joao 2A"},
                          Caso{"maria_da_silva", "Maria Da Silva"}}) {
        const QString pasta = storage::patient_folder(base.caminho(), QString::fromUtf8(c.pasta),
                                                      QStringLiteral("odontograma"));
        // Leaves out the last two arguments to exercise their defaults.
        const auto [caminho, ts] = storage::save_odonto_json(pasta, QStringLiteral("adulto"));
        const Json lido = storage::load_odonto_json(caminho);
        EXPECT_EQ(lido["paciente"], c.paciente) << c.pasta;
        // Without annotations and without a flag: an empty list and true.
        EXPECT_EQ(lido["marcacoes"], Json::array()) << c.pasta;
        EXPECT_EQ(lido["snapshot_hide_points"], true) << c.pasta;
    }
}

TEST(RegistroOdontograma, CriaAPastaQuandoFalta) {
    apoio::BaseTemporaria base(false);
    const QString pasta = base.em(QStringLiteral("dados_local/pacientes/ana/odontograma"));
    // Asserted before the save, so the folder found afterwards can only have been made by it.
    ASSERT_FALSE(QFileInfo::exists(pasta));
    const auto [caminho, ts] = storage::save_odonto_json(pasta, QStringLiteral("adulto"), Json::array(), true);
    EXPECT_TRUE(QFileInfo::exists(caminho));
}

TEST(RegistroOdontograma, FalhaDeGravacaoChegaAoChamador) {
    apoio::BaseTemporaria base(false);
    // A file where the patient's folder should be: the folder cannot be created.
    escrever(base.em(QStringLiteral("pacientes/ana")), "não é uma pasta");
    const QString pasta = base.em(QStringLiteral("pacientes/ana/odontograma"));
    EXPECT_THROW(storage::save_odonto_json(pasta, QStringLiteral("adulto")), core::ErroArquivo);
    // The failed save must leave the file that was in the way untouched.
    EXPECT_EQ(ler_bytes(base.em(QStringLiteral("pacientes/ana"))), QByteArray("não é uma pasta"));
}

TEST(RegistroOdontograma, LeituraDeArquivoRuimEhErro) {
    apoio::BaseTemporaria base(false);
    escrever(base.em(QStringLiteral("quebrado.json")), "{\"modo\": \"adulto\", ");
    escrever(base.em(QStringLiteral("vazio.json")), "");
    escrever(base.em(QStringLiteral("lista.json")), "[1, 2]");
    // Cut-off JSON, an empty file and a missing file all reach the caller as the same exception
    // type, so one handler covers them.
    for (const char* nome : {"quebrado.json", "vazio.json", "nao_existe.json"}) {
        EXPECT_THROW(storage::load_odonto_json(base.em(QString::fromUtf8(nome))), core::ErroArquivo) << nome;
    }
    // No check of the content: any valid JSON comes back as it is.
    EXPECT_EQ(storage::load_odonto_json(base.em(QStringLiteral("lista.json"))), Json::parse("[1, 2]"));
}

TEST(RegistroOdontograma, ListaDeRegistrosEmOrdemDeNome) {
    apoio::BaseTemporaria base(false);
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(storage::list_jsons(base.em(QStringLiteral("nao_existe"))).isEmpty());
    // Written out of order on purpose. "A.JSON" shows that the extension matches in any letter
    // case; the ".json.bak" and ".png" names must be left out.
    for (const char* nome : {"odontograma_20240315_142501.json", "odontograma_20231201_080000.json",
                             "A.JSON", "a.json.bak", "odontograma_20240315_142501.png", "outro.json"}) {
        escrever(base.em(QStringLiteral("odo/") + QString::fromUtf8(nome)), "{}");
    }
    QStringList nomes;
    for (const QString& c : storage::list_jsons(base.em(QStringLiteral("odo")))) nomes << QFileInfo(c).fileName();
    // The digits in the names have a fixed width, so name order is also time order among the chart
    // records: 20231201 comes before 20240315.
    EXPECT_EQ(nomes, (QStringList{"A.JSON", "odontograma_20231201_080000.json",
                                  "odontograma_20240315_142501.json", "outro.json"}));
}

TEST(RegistroOdontograma, TempoDoRegistroPeloNome) {
    apoio::BaseTemporaria base(false);
    // Differs from every date in the names below, so a result shows which source it came from.
    const QDateTime mtime(QDate(2022, 1, 2), QTime(3, 4, 5));
    auto criar_com_mtime = [&](const QString& nome) {
        escrever(base.em(nome), "{}");
        QFile f(base.em(nome));
        // The file must be open for its time to be set. This mode does not truncate, and nothing
        // is written afterwards that would move the time again.
        f.open(QIODevice::ReadWrite);
        f.setFileTime(mtime, QFileDevice::FileModificationTime);
    };
    struct Caso {
        const char* nome;
        // When false, no file exists on disk, so a time can only come from the name.
        bool criar;
        // An invalid date stands for "no value expected".
        QDateTime esperado;
    };
    const QDateTime t1(QDate(2024, 3, 15), QTime(14, 25, 1));
    // A run is eight digits, an underscore and six digits: 20240315_142501 gives 15 March 2024,
    // 14:25:01. "2024_0315" is too short, and 20241399 has month 13 and day 99.
    const Caso casos[] = {
        {"odontograma_20240315_142501.json", false, t1},
        {"copia 20240315_142501_b.json", false, t1},
        // The first run wins.
        {"odontograma_20240315_142501_20230101_000000.json", false, t1},
        // No run: the file's modification time.
        {"odontograma.json", true, mtime},
        {"odontograma_2024_0315.json", true, mtime},
        // A run that is no real date falls back as well.
        {"odontograma_20241399_999999.json", true, mtime},
        // Neither: no time at all.
        {"sumiu.json", false, QDateTime()},
    };
    for (const Caso& c : casos) {
        const QString nome = QString::fromUtf8(c.nome);
        if (c.criar) criar_com_mtime(nome);
        const auto t = storage::tempo_registro(base.em(nome));
        if (c.esperado.isValid()) {
            ASSERT_TRUE(t.has_value()) << c.nome;
            EXPECT_EQ(*t, c.esperado) << c.nome;
        } else {
            EXPECT_FALSE(t.has_value()) << c.nome;
        }
    }
}

// A chart area with a red picture inside and a marker layer holding one blue dot.
struct CenaMapa {
    // Owns the widgets below through Qt's parent chain, so the raw pointers need no delete and are
    // valid as long as the scene.
    QWidget janela;
    QWidget* area;
    QWidget* figura;
    QWidget* camada;
    QWidget* ponto;
    std::vector<bool> chamadas;

    // The layer is either a child of the area or its sibling in the window. (0, 0) inside the area
    // is (40, 30) in the window, so it covers the same pixels both ways and the tests can expect
    // the same picture.
    explicit CenaMapa(bool camada_dentro_da_area) {
        janela.resize(300, 200);
        area = new QWidget(&janela);
        area->setGeometry(40, 30, 120, 80);
        figura = new QWidget(area);
        figura->setGeometry(10, 10, 20, 20);
        figura->setStyleSheet(QStringLiteral("background: red"));
        figura->setAttribute(Qt::WA_StyledBackground);
        camada = new QWidget(camada_dentro_da_area ? area : &janela);
        if (camada_dentro_da_area)
            camada->setGeometry(0, 0, 120, 80);
        else
            camada->setGeometry(40, 30, 120, 80);
        ponto = new QWidget(camada);
        // Covers x 100 to 109 and y 60 to 69 of the area, so pixel (105, 65) is inside the dot.
        ponto->setGeometry(100, 60, 10, 10);
        ponto->setStyleSheet(QStringLiteral("background: blue"));
        ponto->setAttribute(Qt::WA_StyledBackground);
        janela.show();
    }
    // Records each request before applying it, so a test can check the order of calls as well as
    // the final state. The function refers to this scene and must not outlive it.
    std::function<void(bool)> alternar() {
        return [this](bool mostrar) {
            chamadas.push_back(mostrar);
            ponto->setVisible(mostrar);
        };
    }
};

TEST(Snapshot, PngTransparenteDoTamanhoDaAreaComMarcadores) {
    apoio::BaseTemporaria base(false);
    for (bool dentro : {true, false}) {
        CenaMapa cena(dentro);
        cena.ponto->hide();  // the user hid the markers: the picture still shows them
        // The folders are missing on the first pass; on the second, the file from the first is
        // already there and must be replaced.
        const QString destino = base.em(QStringLiteral("nova/pasta/odontograma_1.png"));
        ASSERT_TRUE(storage::snapshot_png(cena.area, cena.camada, destino, false, cena.alternar())) << dentro;

        const QImage img(destino);
        ASSERT_FALSE(img.isNull());
        EXPECT_TRUE(img.hasAlphaChannel());
        EXPECT_EQ(img.size(), QSize(120, 80));
        EXPECT_EQ(img.pixelColor(0, 0).alpha(), 0) << dentro;
        // This point lies outside both the picture and the dot, so the window's background must
        // not leak into the image.
        EXPECT_EQ(img.pixelColor(60, 40).alpha(), 0) << dentro;
        EXPECT_EQ(img.pixelColor(15, 15), QColor(Qt::red)) << dentro;
        EXPECT_EQ(img.pixelColor(105, 65), QColor(Qt::blue)) << dentro;
        // One call before the render, asking for visible markers because hide_points is false, and
        // one after it to show them again.
        EXPECT_EQ(cena.chamadas, (std::vector<bool>{true, true})) << dentro;
        EXPECT_TRUE(cena.ponto->isVisible());
    }
}

TEST(Snapshot, EscondendoPontosEFalhas) {
    apoio::BaseTemporaria base(false);
    {
        // hide_points: the markers are hidden for the render, shown afterwards.
        CenaMapa cena(true);
        const QString destino = base.em(QStringLiteral("sem_pontos.png"));
        ASSERT_TRUE(storage::snapshot_png(cena.area, cena.camada, destino, true, cena.alternar()));
        EXPECT_EQ(QImage(destino).pixelColor(105, 65).alpha(), 0);
        EXPECT_EQ(cena.chamadas, (std::vector<bool>{false, true}));
        EXPECT_TRUE(cena.ponto->isVisible());
    }
    {
        // A file in the way of the destination folder: false, logged, markers shown.
        CenaMapa cena(true);
        // Hidden beforehand, so finding the dot visible at the end proves that the showing call
        // also runs when saving fails.
        cena.ponto->hide();
        escrever(base.em(QStringLiteral("arquivo")), "x");
        testing::internal::CaptureStdout();
        const bool ok = storage::snapshot_png(cena.area, cena.camada, base.em(QStringLiteral("arquivo/s.png")),
                                              false, cena.alternar());
        const std::string saida = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(ok);
        EXPECT_NE(saida.find("[SNAPSHOT] Falha ao gerar PNG: "), std::string::npos) << saida;
        EXPECT_EQ(cena.chamadas.back(), true);
        EXPECT_TRUE(cena.ponto->isVisible());
    }
    {
        // No area, and a show/hide operation that fails: still false, never an exception.
        int chamadas = 0;
        testing::internal::CaptureStdout();
        const bool ok = storage::snapshot_png(nullptr, nullptr, base.em(QStringLiteral("x.png")), false,
                                              [&](bool) {
                                                  ++chamadas;
                                                  throw std::runtime_error("falhou");
                                              });
        testing::internal::GetCapturedStdout();
        EXPECT_FALSE(ok);
        // The first call throws, yet the second is still made and its exception is contained too.
        EXPECT_EQ(chamadas, 2);
        EXPECT_FALSE(QFileInfo::exists(base.em(QStringLiteral("x.png"))));
    }
}

}  // namespace
