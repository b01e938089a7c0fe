// The anamnese dialog from the patient form: which patient it opens for, what it says when it
// cannot open, and a save refused while another computer holds the record, which keeps what
// was typed on screen for a second try.

#include "../agenda/tela_teste.h"
#include "clinica_desktop/core/anamnese.h"
#include "clinica_desktop/core/trava.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Both spellings typed below, "Ana Souza" and "ana souza", must lead to this one file, which is
// checked after the cancel, the refusal and the save.
const QString kFicha = QStringLiteral("dados_local/pacientes/ana_souza/ficha.json");

// Looks at visible windows alone, since a closed dialog can linger until Qt deletes it. Null means
// no anamnese is open, which the refusal cases rely on.
QDialog* dialogo_anamnese() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->objectName() == QLatin1String("popup_anamnese")) return qobject_cast<QDialog*>(w);
    }
    return nullptr;
}

// Goes the user's way: name field, then button. The click has to return with the dialog still
// open, because the callers go on to press its buttons.
void abrir_pela_ficha(AppTeste& t, const QString& nome) {
    t.app.mudar_tela(QStringLiteral("fichapage"));
    t.app.w<QLineEdit>(QStringLiteral("fichapage"), QStringLiteral("inp_nome"))->setText(nome);
    t.app.w<QAbstractButton>(QStringLiteral("fichapage"), QStringLiteral("btn_anamnese_ficha"))->click();
    apoio::esperar(1);
}

}  // namespace

TEST(AnamneseTela, DaFichaComRecusasClaras) {
    AppTeste t;
    // Cut off after the key: folder and file exist but do not parse, unlike the patient with no
    // record at all.
    t.base.escrever(QStringLiteral("dados_local/pacientes/quebrado/ficha.json"), "{\"nome\": ");
    struct Caso {
        const char* nome;
        const char* alerta;
    };
    const Caso casos[] = {
        {"  ", "Anamnese: Digite o nome de um paciente já salvo para abrir a anamnese dele."},
        {"Sem Ficha", "Anamnese: Este paciente ainda não tem ficha salva.\nSalve a ficha dele (tela Ficha) antes de "
                      "preencher a anamnese."},
        {"Quebrado", "Anamnese: Não foi possível ler o prontuário deste paciente (ficha.json).\nA anamnese não foi "
                     "aberta para não gravar por cima dele."},
    };
    // One app serves the three cases and each expects a list of exactly one alert, so one left
    // over from the case before would fail the next.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        abrir_pela_ficha(t, QString::fromUtf8(c.nome));
        EXPECT_EQ(dialogo_anamnese(), nullptr);
        EXPECT_EQ(t.alertas(), QStringList{QString::fromUtf8(c.alerta)});
    }
    // Looking for a patient made no folder, and the damaged record is as it was.
    EXPECT_FALSE(t.base.existe(QStringLiteral("dados_local/pacientes/sem_ficha")));
    EXPECT_EQ(t.base.ler(QStringLiteral("dados_local/pacientes/quebrado/ficha.json")), QByteArray("{\"nome\": "));
}

TEST(AnamneseTela, OcupadaGuardaODigitadoECancelarNaoGrava) {
    core::TemposTrava tempos;
    // The other holder below renews about every 60 ms, well inside the 400 ms of abandono_ms, so
    // its lock stays a live one through the 600 ms of espera_ms.
    tempos.espera_ms = 600;
    tempos.abandono_ms = 400;
    core::definir_tempos_trava(tempos);
    AppTeste t;
    const QByteArray original = R"({"nome": "Ana Souza", "agendamentos": []})";
    t.base.escrever(kFicha, original);

    // "Cancelar" writes nothing.
    abrir_pela_ficha(t, QStringLiteral("Ana Souza"));
    // QPointer turns null if closing deletes the dialog, so the later checks can test d without
    // touching freed memory.
    QPointer<QDialog> d = dialogo_anamnese();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Anamnese: Ana Souza"));
    // A real change before cancelling; without it the untouched file would prove nothing.
    d->findChild<QAbstractButton*>(QStringLiteral("anm_sim_alergia_latex"))->click();
    d->findChild<QAbstractButton*>(QStringLiteral("btn_anm_cancelar"))->click();
    apoio::esperar(1);
    EXPECT_TRUE(!d || !d->isVisible());
    EXPECT_EQ(t.base.ler(kFicha), original);

    // Another computer holds the record while "Salvar" is pressed.
    abrir_pela_ficha(t, QStringLiteral("ana souza"));
    d = dialogo_anamnese();
    ASSERT_NE(d, nullptr);
    d->findChild<QAbstractButton*>(QStringLiteral("anm_sim_alergia_latex"))->click();
    const QString trava = core::caminho_da_trava(t.base.em(kFicha));
    std::atomic<bool> parar{false};
    std::thread outro([&] {
        for (int n = 0; !parar; ++n) {
            QFile f(trava);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(QStringLiteral(R"({"computador": "RECEPCAO", "processo": 7, "renovacao": %1})").arg(n).toUtf8());
            f.close();
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
        }
        // Once join returns the lock file is gone, so the second try meets no holder.
        QFile::remove(trava);
    });
    while (!QFile::exists(trava)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The wait above makes sure the lock is already there; otherwise the save could get in first
    // and no refusal would come.
    d->findChild<QAbstractButton*>(QStringLiteral("btn_anm_salvar"))->click();
    // The thread is stopped and joined before the checks: a failing ASSERT returns from the test,
    // and destroying a thread that is still joinable ends the process.
    parar = true;
    outro.join();
    EXPECT_EQ(t.alertas(), QStringList{QStringLiteral("Anamnese: O prontuário deste paciente está sendo alterado em "
                                                      "outro computador (RECEPCAO); tente de novo.")});
    EXPECT_EQ(t.base.ler(kFicha), original);
    ASSERT_TRUE(d && d->isVisible()) << "what was typed was lost";
    EXPECT_TRUE(d->findChild<QAbstractButton*>(QStringLiteral("anm_sim_alergia_latex"))->isChecked());

    // The second try saves it.
    d->findChild<QAbstractButton*>(QStringLiteral("btn_anm_salvar"))->click();
    apoio::esperar(1);
    EXPECT_TRUE(!d || !d->isVisible());
    const auto lida = anamnese::ler(core::Json::parse(t.base.ler(kFicha).toStdString()));
    EXPECT_EQ(anamnese::alertas(lida), QStringList{QStringLiteral("Alergia a látex")});
    // The lock times outlive this test's objects, so the defaults are put back for the tests that
    // run after it.
    core::definir_tempos_trava({});
}
