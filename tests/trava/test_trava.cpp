// The lock of shared files: two processes changing one record never lose a change; a lock
// whose holder died is taken over; a lock held for too long refuses the change and leaves the
// record as it was. Also the writers that rely on it: chart records of the same second and
// the settings form saved while another computer changed other fields.

#include "apoio.h"
#include "clinica_desktop/core/config_clinica.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/core/trava.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

using core::Json;

// Short times, so that the waits of the tests stay short; restored after each test.
class Trava : public ::testing::Test {
protected:
    void SetUp() override {
        core::TemposTrava t;
        t.espera_ms = 1500;
        t.abandono_ms = 700;
        t.renovacao_ms = 150;
        t.intervalo_ms = 10;
        core::definir_tempos_trava(t);
    }
    void TearDown() override { core::definir_tempos_trava({}); }

    apoio::BaseTemporaria base{false};
    QString ficha = base.em(QStringLiteral("ficha.json"));

    void escrever_ficha(const Json& j) const { core::gravar_json_atomico(ficha, j); }
    static void acrescentar(Json& f) { f["novo"] = true; }

    // A lock left by a holder of another computer, as it was written when taken.
    void trava_de_outro_computador(int renovacao = 0) const {
        Json j = Json::object();
        j["computador"] = "CONSULTORIO2";
        j["processo"] = 4242;
        j["desde"] = "2026-12-15T10:00:00";
        j["id"] = "abc";
        j["renovacao"] = renovacao;
        QFile f(core::caminho_da_trava(ficha));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(core::serializar_json(j));
    }
    QStringList arquivos() const { return QDir(base.caminho()).entryList(QDir::Files | QDir::Hidden); }
};

TEST_F(Trava, DoisProcessosNaoPerdemAlteracoes) {
    escrever_ficha(Json{{"nome", "Ana"}});
    const QString sinal = base.em(QStringLiteral("comecar"));
    QProcess a, b;
    a.start(QStringLiteral(ALTERADOR_FICHA), {ficha, QStringLiteral("a"), QStringLiteral("500"), sinal});
    b.start(QStringLiteral(ALTERADOR_FICHA), {ficha, QStringLiteral("b"), QStringLiteral("500"), sinal});
    ASSERT_TRUE(a.waitForReadyRead(10000));
    ASSERT_TRUE(b.waitForReadyRead(10000));
    QElapsedTimer relogio;
    relogio.start();
    base.escrever(QStringLiteral("comecar"), "");
    ASSERT_TRUE(a.waitForFinished(60000));
    ASSERT_TRUE(b.waitForFinished(60000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();

    const auto lido = core::ler_objeto_json(ficha);
    ASSERT_TRUE(lido);
    EXPECT_EQ((*lido)["nome"], "Ana");
    EXPECT_EQ((*lido)["contador_a"], 500);
    EXPECT_EQ((*lido)["contador_b"], 500);
    const Json& ordem = (*lido)["ordem"];
    ASSERT_EQ(ordem.size(), 1000u) << "a change appended to the shared list was lost";
    int trocas = 0;
    for (size_t i = 1; i < ordem.size(); ++i) trocas += ordem[i] != ordem[i - 1];
    EXPECT_GT(trocas, 20) << "the two writers did not interleave";
    EXPECT_FALSE(QFile::exists(core::caminho_da_trava(ficha)));
    std::printf("1000 alterações em %lld ms, %d alternâncias entre os processos\n",
                static_cast<long long>(relogio.elapsed()), trocas);
}

TEST_F(Trava, DonoMortoEhSubstituido) {
    escrever_ficha(Json{{"nome", "Ana"}});

    // A holder on this computer killed with SIGKILL: its process is gone, its lock is taken over
    // without waiting for it to grow old.
    QProcess dono;
    dono.start(QStringLiteral(SEGURADOR_TRAVA), {ficha, QStringLiteral("150")});
    ASSERT_TRUE(dono.waitForReadyRead(10000));
    ASSERT_TRUE(QFile::exists(core::caminho_da_trava(ficha)));
    dono.kill();
    ASSERT_TRUE(dono.waitForFinished(10000));
    QElapsedTimer relogio;
    relogio.start();
    storage::alterar_ficha(ficha, storage::SeAusente::recusar, acrescentar);
    EXPECT_LT(relogio.elapsed(), 600);
    EXPECT_EQ((*core::ler_objeto_json(ficha))["novo"], true);

    // A holder of another computer that stopped renewing (crashed, switched off): taken over
    // once its lock has stayed unchanged for the abandon time, not before.
    escrever_ficha(Json{{"nome", "Ana"}});
    trava_de_outro_computador();
    relogio.restart();
    storage::alterar_ficha(ficha, storage::SeAusente::recusar, acrescentar);
    EXPECT_GE(relogio.elapsed(), 700);
    EXPECT_LT(relogio.elapsed(), 1500);
    EXPECT_EQ((*core::ler_objeto_json(ficha))["novo"], true);
    EXPECT_EQ(arquivos(), QStringList{QStringLiteral("ficha.json")}) << "lock or tombstone left behind";
}

TEST_F(Trava, TravaMantidaRecusaEPreservaORegistro) {
    // The record of patient "Ana" in a data root at the base, so the form's save finds it too.
    storage::definir_raiz_dados(base.caminho(), {base.caminho(), storage::ModoDados::Portatil});
    ficha = storage::ficha_path(base.caminho(), QStringLiteral("Ana"));
    escrever_ficha(Json{{"nome", "Ana"}, {"cpf", "1"}});
    const QString rel = QStringLiteral("pacientes/ana/ficha.json");
    const QByteArray antes = base.ler(rel);

    // A living holder on this computer: it renews its lock, so it is never taken over.
    {
        QProcess dono;
        dono.start(QStringLiteral(SEGURADOR_TRAVA), {ficha, QStringLiteral("150")});
        ASSERT_TRUE(dono.waitForReadyRead(10000));
        QElapsedTimer relogio;
        relogio.start();
        try {
            storage::alterar_ficha(ficha, storage::SeAusente::recusar, acrescentar);
            ADD_FAILURE() << "the change went through a held lock";
        } catch (const core::ArquivoOcupado& e) {
            EXPECT_EQ(e.mensagem(), QStringLiteral("O prontuário deste paciente está sendo alterado por outro "
                                                   "programa deste computador; tente de novo."));
        }
        EXPECT_GE(relogio.elapsed(), 1500);
        EXPECT_LT(relogio.elapsed(), 3000);
        EXPECT_EQ(base.ler(rel), antes);
        dono.kill();
        dono.waitForFinished(10000);
    }

    // A holder of another computer that keeps renewing: the message names that computer, and
    // every writer of the record refuses alike. It renews far more often than a real holder, so
    // the waiter often reads the lock while it is being rewritten (empty or cut): the message
    // must still name the holder.
    std::atomic<bool> parar{false};
    trava_de_outro_computador();
    std::thread renovador([&] {
        for (int n = 1; !parar; ++n) {
            trava_de_outro_computador(n);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    const QString esperado = QStringLiteral(
        "O prontuário deste paciente está sendo alterado em outro computador (CONSULTORIO2); tente de novo.");
    try {
        storage::alterar_ficha(ficha, storage::SeAusente::criar, acrescentar);
        ADD_FAILURE();
    } catch (const core::ArquivoOcupado& e) {
        EXPECT_EQ(core::mensagem_de_falha(e, QStringLiteral("outra")), esperado);
    }
    storage::CamposFicha campos;
    campos.nome = QStringLiteral("Ana");
    EXPECT_THROW(storage::salvar_ficha_formulario(base.caminho(), campos), core::ArquivoOcupado);
    EXPECT_EQ(base.ler(rel), antes);
    parar = true;
    renovador.join();
}

TEST(TravaErros, PastaInexistente) {
    apoio::BaseTemporaria base(false);
    EXPECT_THROW(core::TravaArquivo(base.em(QStringLiteral("nao_existe/ficha.json")), QStringLiteral("X")),
                 core::ErroArquivo);
    // Other failures keep the screen's own message.
    EXPECT_EQ(core::mensagem_de_falha(core::ErroArquivo("disco cheio"), QStringLiteral("padrão")), QStringLiteral("padrão"));
}

// Two computers saving a chart of one patient in the same second: both records stay, in order.
TEST(RegistrosMesmoSegundo, AmbosSobrevivem) {
    apoio::BaseTemporaria base(false);
    const QDateTime momento(QDate(2024, 3, 15), QTime(14, 25, 1));
    storage::definir_relogio([momento] { return momento; });
    const QString pasta = base.em(QStringLiteral("odontograma"));
    const auto [c1, ts1] = storage::save_odonto_json(pasta, QStringLiteral("adulto"), Json::array({Json{{"dente", "11"}}}));
    const auto [c2, ts2] = storage::save_odonto_json(pasta, QStringLiteral("infantil"), Json::array({Json{{"dente", "51"}}}));
    // A picture alone also holds its name (its record may still be being written).
    base.escrever(QStringLiteral("odontograma/odontograma_20240315_142501_3.png"), "png");
    const auto [c4, ts4] = storage::save_odonto_json(pasta, QStringLiteral("adulto"));
    storage::definir_relogio({});

    EXPECT_EQ(ts1, QStringLiteral("20240315_142501"));
    EXPECT_EQ(ts2, QStringLiteral("20240315_142501_2"));
    EXPECT_EQ(ts4, QStringLiteral("20240315_142501_4"));
    EXPECT_EQ(storage::list_jsons(pasta), (QStringList{c1, c2, c4}));
    EXPECT_EQ(storage::load_odonto_json(c1)["modo"], "adulto");
    EXPECT_EQ(storage::load_odonto_json(c2)["modo"], "infantil");
    EXPECT_EQ(storage::tempo_registro(c2), momento) << "the second name still gives the time";
}

// The settings form saved on one computer after another computer changed other fields.
TEST(ConfigFormulario, MantemAlteracoesDeOutroComputador) {
    apoio::BaseTemporaria base(false);
    const QString arquivo = base.em(QStringLiteral("config/clinica.json"));
    config_clinica::ConfigClinica mostrada;
    mostrada.nome_clinica = QStringLiteral("Sorriso");
    mostrada.telefone = QStringLiteral("111");
    mostrada.cro = QStringLiteral("SP-1");
    config_clinica::gravar_config(arquivo, mostrada);

    // Meanwhile the other computer changes the telephone and the CRO.
    config_clinica::ConfigClinica outro = mostrada;
    outro.telefone = QStringLiteral("222");
    outro.cro = QStringLiteral("SP-2");
    config_clinica::gravar_config(arquivo, outro);

    // Here the user changes the e-mail and the CRO.
    config_clinica::ConfigClinica formulario = mostrada;
    formulario.email = QStringLiteral(" ana@clinica.com ");
    formulario.cro = QStringLiteral("SP-3");
    const auto gravada = config_clinica::gravar_config_do_formulario(arquivo, mostrada, formulario);

    const auto lida = config_clinica::ler_config(arquivo);
    EXPECT_EQ(lida.nome_clinica, QStringLiteral("Sorriso"));
    EXPECT_EQ(lida.telefone, QStringLiteral("222")) << "the other computer's change was lost";
    EXPECT_EQ(lida.email, QStringLiteral("ana@clinica.com"));
    EXPECT_EQ(lida.cro, QStringLiteral("SP-3")) << "the field typed here wins";
    EXPECT_EQ(gravada.telefone, lida.telefone);
}

}  // namespace
