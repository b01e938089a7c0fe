// The screens of a clinic with several computers: choosing the data folder on the environment
// screen, the backup card of the settings screen, and the busy message of a save while another
// computer holds the record. Each step is kept as a picture in the build's capturas_copias/.

#include "../agenda/tela_teste.h"
#include "clinica_desktop/core/copia_seguranca.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/core/trava.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QPushButton>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

void capturar(MainApp& app, const char* nome) {
    QDir().mkpath(QStringLiteral(CAPTURAS_DIR));
    app.janela()->grab().save(QStringLiteral(CAPTURAS_DIR "/%1.png").arg(QString::fromUtf8(nome)));
}

QWidget* janela_aberta(const char* nome) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(nome) && w->isVisible()) return w;
    return nullptr;
}

// A restore (or a backup) runs on its own thread under its progress line: waits for its end.
void esperar_fim_da_copia() {
    ASSERT_TRUE(QTest::qWaitFor([] { return !janela_aberta("popup_progresso_copia"); }, 20000));
    apoio::esperar(5);
}

void clicar(MainApp& app, const QString& tela, const QString& id) {
    auto* b = app.w<QAbstractButton>(tela, id);
    ASSERT_TRUE(b) << id.toStdString();
    b->click();
    apoio::esperar(5);
}

// "Cancelar" on the backup's progress line stops it: nothing is written in the backup folder
// (not even a partial file), the user is told, and the window never waited meanwhile.
TEST(TelasCopias, CopiaCanceladaNaoDeixaNada) {
    AppTeste t;
    t.base.escrever(QStringLiteral("dados_local/pacientes/ana/ficha.json"), R"({"nome": "Ana"})");
    QTemporaryDir pendrive;
    ASSERT_FALSE(storage::escolher_pasta_copias(t.base.caminho(), pendrive.path()));
    std::atomic<bool> liberar{false};
    copia::definir_ao_copiar([&](int, copia::EtapaCopia etapa) {
        while (etapa == copia::EtapaCopia::Ler && !liberar) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    struct Restaura {
        ~Restaura() { copia::definir_ao_copiar({}); }
    } restaura;
    t.app.fazer_copia_seguranca();
    QWidget* progresso = janela_aberta("popup_progresso_copia");
    ASSERT_TRUE(progresso);
    // A second copy asked for meanwhile waits for this one.
    t.app.fazer_copia_seguranca();
    EXPECT_EQ(t.alertas(), QStringList{QStringLiteral("Cópia de segurança: Uma cópia de segurança já está sendo feita. Aguarde ela terminar.")});
    progresso->grab().save(QStringLiteral(CAPTURAS_DIR "/03b_copia_em_andamento.png"));
    auto* cancelar = progresso->findChild<QPushButton*>(QStringLiteral("btn_copia_cancelar"));
    ASSERT_TRUE(cancelar);
    cancelar->click();
    liberar = true;
    auto aviso_aberto = [] { return janela_aberta("popup_mensagem") != nullptr; };
    ASSERT_TRUE(QTest::qWaitFor(aviso_aberto, 20000));
    EXPECT_EQ(t.alertas(), QStringList{QStringLiteral("Cópia de segurança: A cópia de segurança foi cancelada; nenhuma cópia foi gravada.")});
    EXPECT_FALSE(janela_aberta("popup_progresso_copia"));
    EXPECT_EQ(QDir(pendrive.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

TEST(TelasCopias, PastaDeDadosNaTelaDeAmbiente) {
    AppTeste t;
    int reinicios = 0;
    t.app._reiniciar_programa = [&] { ++reinicios; };
    t.app.trocar_ambiente();
    apoio::esperar(20);
    const QString tela = QStringLiteral("ambiente_select");
    auto* inp = t.app.w<QLineEdit>(tela, QStringLiteral("inp_pasta_dados"));
    ASSERT_TRUE(inp);
    EXPECT_EQ(inp->text(), QDir::toNativeSeparators(t.base.em(QStringLiteral("dados_local"))));
    EXPECT_TRUE(t.app.w<QAbstractButton>(tela, QStringLiteral("btn_pasta_dados_padrao"))->isHidden());
    capturar(t.app, "01_ambiente_pasta_padrao");

    // A folder that does not exist: a message, and the old choice stays.
    inp->setText(t.base.em(QStringLiteral("rede/clinica")));
    clicar(t.app, tela, QStringLiteral("btn_pasta_dados_usar"));
    capturar(t.app, "02_ambiente_pasta_inexistente");
    const QStringList avisos = t.alertas();
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos[0].startsWith(QStringLiteral("Pasta de dados: A pasta "))) << avisos[0].toStdString();
    EXPECT_TRUE(avisos[0].contains(QStringLiteral("não existe"))) << avisos[0].toStdString();
    EXPECT_TRUE(storage::pasta_escolhida(t.base.caminho()).isEmpty());
    EXPECT_EQ(reinicios, 0);

    // A shared folder: stored on this computer, and the program restarts once the message closes.
    QTemporaryDir compartilhada;
    inp->setText(compartilhada.path());
    clicar(t.app, tela, QStringLiteral("btn_pasta_dados_usar"));
    capturar(t.app, "03_ambiente_pasta_escolhida");
    EXPECT_EQ(storage::pasta_escolhida(t.base.caminho()), compartilhada.path());
    EXPECT_EQ(reinicios, 0) << "restarted before the user read the message";
    t.fechar_alertas();
    apoio::esperar(5);
    EXPECT_EQ(reinicios, 1);
}

TEST(TelasCopias, CopiaERestauracaoNasConfiguracoes) {
    AppTeste t;
    int reinicios = 0;
    t.app._reiniciar_programa = [&] { ++reinicios; };
    bool resposta = false;
    QString pergunta;
    t.app._confirmar = [&](const QString&, const QString& texto) {
        pergunta = texto;
        return resposta;
    };
    t.app.mudar_tela(QStringLiteral("configpage"));
    const QString tela = QStringLiteral("configpage");
    t.base.escrever(QStringLiteral("dados_local/pacientes/ana/ficha.json"), R"({"nome": "Ana"})");

    // Without a backup folder the copy asks for one.
    clicar(t.app, tela, QStringLiteral("btn_copia_agora"));
    EXPECT_EQ(t.alertas(), QStringList{QStringLiteral("Cópia de segurança: Escolha antes a pasta onde as cópias serão guardadas.")});

    QTemporaryDir pendrive;
    t.app.w<QLineEdit>(tela, QStringLiteral("inp_pasta_copias"))->setText(pendrive.path());
    clicar(t.app, tela, QStringLiteral("btn_pasta_copias_usar"));
    t.fechar_alertas();
    clicar(t.app, tela, QStringLiteral("btn_copia_agora"));
    // Written on its own thread, under a line of its progress; the message comes at its end.
    auto aviso_aberto = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("popup_mensagem") && w->isVisible()) return true;
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor(aviso_aberto, 20000));
    EXPECT_FALSE(janela_aberta("popup_progresso_copia"));
    capturar(t.app, "04_config_copia_feita");
    const QStringList avisos = t.alertas();
    ASSERT_EQ(avisos.size(), 1);
    // In a receptionist's words: how much was copied and the archive's name; where it lies
    // and the data folder's id go to the log.
    EXPECT_TRUE(avisos[0].startsWith(QStringLiteral("Cópia de segurança: Cópia de segurança feita: "))) << avisos[0].toStdString();
    EXPECT_FALSE(avisos[0].contains(pendrive.path())) << avisos[0].toStdString();
    EXPECT_FALSE(avisos[0].contains(QStringLiteral("Identificação"))) << avisos[0].toStdString();
    const QStringList copias = copia::copias_na_pasta(pendrive.path());
    ASSERT_EQ(copias.size(), 1);
    capturar(t.app, "05_config_copias_info");

    // Restore, declined: the unpacked folder goes away again.
    const QString dados = t.base.em(QStringLiteral("dados_local"));
    t.app.restaurar_copia(copias[0]);
    esperar_fim_da_copia();
    EXPECT_TRUE(pergunta.contains(QStringLiteral("Passar a usar a cópia neste computador?"))) << pergunta.toStdString();
    EXPECT_TRUE(pergunta.contains(QStringLiteral("Ela foi feita destes mesmos dados."))) << pergunta.toStdString();
    EXPECT_FALSE(pergunta.contains(t.base.caminho())) << pergunta.toStdString();
    EXPECT_EQ(QDir(t.base.caminho()).entryList({QStringLiteral("dados_local_*")}, QDir::Dirs), QStringList{});
    EXPECT_EQ(reinicios, 0);

    // Restore, accepted: the restored folder becomes this computer's data folder.
    resposta = true;
    t.app.restaurar_copia(copias[0]);
    esperar_fim_da_copia();
    const QStringList restauradas = QDir(t.base.caminho()).entryList({QStringLiteral("dados_local_restaurada_*")}, QDir::Dirs);
    ASSERT_EQ(restauradas.size(), 1);
    const QString nova = t.base.em(restauradas[0]);
    EXPECT_EQ(storage::pasta_escolhida(t.base.caminho()), nova);
    // The daily backup goes on into the same backup folder.
    EXPECT_EQ(QDir::cleanPath(storage::pasta_copias(t.base.caminho())), QDir::cleanPath(pendrive.path()));
    EXPECT_TRUE(QFile::exists(nova + QStringLiteral("/pacientes/ana/ficha.json")));
    t.fechar_alertas();
    apoio::esperar(5);
    EXPECT_EQ(reinicios, 1);

    // A foreign archive: a message, nothing unpacked.
    t.base.escrever(QStringLiteral("outro.zip"), "não é zip");
    t.app.restaurar_copia(t.base.em(QStringLiteral("outro.zip")));
    esperar_fim_da_copia();
    capturar(t.app, "06_config_copia_recusada");
    const QStringList recusa = t.alertas();
    ASSERT_EQ(recusa.size(), 1);
    EXPECT_TRUE(recusa[0].startsWith(QStringLiteral("Restaurar cópia: O arquivo escolhido não pôde ser lido"))) << recusa[0].toStdString();
    EXPECT_EQ(QDir(t.base.caminho()).entryList({QStringLiteral("dados_local_restaurada_*")}, QDir::Dirs).size(), 1);
}

// Counts the paint events of a widget.
struct ContaPinturas : QObject {
    int pinturas = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++pinturas;
        return false;
    }
};

// The patient form saved while another computer holds the record: while it waits, the window
// keeps painting under a busy cursor; then the user reads who holds it, and the record is
// unchanged.
TEST(TelasCopias, SalvarComOutroComputadorAlterando) {
    core::TemposTrava tempos;
    tempos.espera_ms = 800;
    tempos.abandono_ms = 500;
    core::definir_tempos_trava(tempos);
    AppTeste t;
    t.base.escrever(QStringLiteral("dados_local/pacientes/ana_souza/ficha.json"), R"({"nome": "Ana Souza"})");
    const QString trava = core::caminho_da_trava(t.base.em(QStringLiteral("dados_local/pacientes/ana_souza/ficha.json")));
    std::atomic<bool> parar{false};
    std::thread outro([&] {
        for (int n = 0; !parar; ++n) {
            QFile f(trava);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(QStringLiteral(R"({"computador": "RECEPCAO", "processo": 7, "renovacao": %1})").arg(n).toUtf8());
            f.close();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    while (!QFile::exists(trava)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Her record opened from the registry, so the save goes into it.
    t.app.cad_selecionar_paciente(QStringLiteral("ana_souza"));
    t.app.abrir_ficha_paciente(QStringLiteral("cadastros"));
    ContaPinturas contador;
    t.app.janela()->installEventFilter(&contador);
    bool durante = false;
    int pinturas_antes = 0;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    QTimer::singleShot(200, [&] {
        // Runs only if the window's events go on during the wait.
        durante = true;
        if (const QCursor* c = QApplication::overrideCursor()) cursor = c->shape();
        pinturas_antes = contador.pinturas;
        t.app.janela()->update();
    });
    t.app.ficha_salvar();
    t.app.janela()->removeEventFilter(&contador);
    EXPECT_TRUE(durante) << "the window stopped while the save waited";
    EXPECT_EQ(cursor, Qt::WaitCursor);
    EXPECT_GT(contador.pinturas, pinturas_antes) << "the window was not painted while the save waited";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    capturar(t.app, "07_ficha_ocupada");
    parar = true;
    outro.join();
    core::definir_tempos_trava({});
    EXPECT_EQ(t.alertas(), QStringList{QStringLiteral("Ficha: O prontuário deste paciente está sendo alterado em outro "
                                                      "computador (RECEPCAO); tente de novo.")});
    EXPECT_EQ(t.base.ler(QStringLiteral("dados_local/pacientes/ana_souza/ficha.json")), R"({"nome": "Ana Souza"})");
}

}  // namespace
