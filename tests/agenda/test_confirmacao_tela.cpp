// The front desk's WhatsApp routine on the screens, with the system's opener replaced: the
// day list's "Confirmar por WhatsApp" (the link opened), the "confirmado" mark and its count,
// the mark surviving every other writer of the record, and the month's birthdays.

#include "tela_teste.h"

#include "clinica_desktop/core/json_io.h"
#include "clinica_desktop/telas/agenda/tela_agenda.h"
#include "clinica_desktop/core/mensagens.h"
#include "clinica_desktop/core/storage_ficha.h"
#include "clinica_desktop/core/valor_combinado.h"

#include <QDate>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

const QString kTela = QStringLiteral("agendapage");

struct Recepcao : AppTeste {
    // Fixed rather than today, because the records in the agenda tests carry "2025-03-05" and the
    // expected messages spell out 05/03/2025.
    QDate dia = QDate(2025, 3, 5);
    Recepcao() {
        // Both values come back in the expectations. The 11 completes a phone stored without an
        // area code, and the "&" in the name would end the link's text parameter early if it were
        // left unencoded.
        base.escrever(QStringLiteral("dados_local/config/clinica.json"),
                      R"({"nome_clinica": "Sorriso & Cia", "telefone": "(11) 3222-1100"})");
    }
    // The day buttons are named by day number alone, here "ag_dia_5", so the month and year are
    // set and the calendar redrawn before the click. Otherwise the click would open the 5th of
    // whatever month was showing. Calling it again reloads the day after a record has been changed
    // behind the page.
    void abrir_dia() {
        app.mudar_tela(kTela);
        app.agenda()._mes = dia.month();
        app.agenda()._ano = dia.year();
        app.agenda().desenhar_calendario();
        QTest::mouseClick(app.w<QPushButton>(kTela, QStringLiteral("ag_dia_%1").arg(dia.day())), Qt::LeftButton);
    }
    QListWidget* lista() { return app.w<QListWidget>(kTela, QStringLiteral("ag_lista_dia")); }
    QPushButton* botao(const char* id) { return app.w<QPushButton>(kTela, QString::fromLatin1(id)); }
    QString texto(const char* id) { return app.w<QLabel>(kTela, QString::fromLatin1(id))->text(); }
    // A click on a row of the day list, as the user does it.
    void clicar_linha(const QString& comeco) {
        QListWidget* l = lista();
        for (int i = 0; i < l->count(); ++i) {
            // Matches the start of the row's text and takes the first hit. Once an appointment is
            // marked its row begins with "✓ ", so callers must then ask for "✓ 09:00" instead of
            // "09:00".
            if (l->item(i)->text().startsWith(comeco)) {
                // Item views take mouse events on their viewport, and visualItemRect() answers in
                // viewport coordinates, so the click has to be sent there and not to the list
                // itself.
                QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(i)).center());
                return;
            }
        }
        // This failure does not stop the test: the steps after it run with whatever row was
        // selected before.
        ADD_FAILURE() << "linha não encontrada: " << comeco.toStdString();
    }
    // What the stand-in opener was asked to open, once it has ended.
    QStringList aberto_apos(const std::function<void()>& acao) {
        // Emptied first, so that the list returned holds just what this action opened.
        abridor.esquecer();
        // The spy must exist before the action runs, or a signal emitted during the click would be
        // missed.
        QSignalSpy fim(&app, &MainApp::abridor_terminou);
        acao();
        // If the signal does not come, the empty list makes the caller's check for exactly one
        // link fail.
        if (!apoio::esperar_sinais(fim)) return {};
        return abridor.abertos();
    }
    // Reads the file again on every call, so the checks see what was saved rather than what the
    // page holds. The index is the position in the record's array, not the row on screen, and the
    // value returned is a copy that later writes leave alone.
    core::Json item(const QString& slug, size_t i) {
        return core::ler_objeto_json(base.em(QStringLiteral("dados_local/pacientes/%1/ficha.json").arg(slug)))->at("agendamentos")[i];
    }
};

// The text a link carries, as the browser reads it.
QString texto_do_link(const QString& link) {
    // Takes all that follows the first "=", which works because "text" is the link's sole
    // parameter. For example "...?text=Oi%20Ana" gives "Oi Ana". The Latin-1 step loses nothing as
    // long as the link is percent-encoded ASCII.
    return QUrl::fromPercentEncoding(link.mid(link.indexOf(QLatin1Char('=')) + 1).toLatin1());
}

TEST(ConfirmacaoTela, DoisCliquesAbremOLinkCertoOuDizemPorQueNao) {
    Recepcao t;
    // The template is full of characters that need encoding: an emoji, a line break, "#" and "?".
    // A bare "#" would start the URL's fragment and cut the message there. In the raw string "\n"
    // is still two characters; parsing the JSON turns it into a line break.
    t.base.escrever(QStringLiteral("dados_local/config/mensagens.json"),
                    R"({"confirmacao": "Oi {primeiro_nome}! 🦷 {clinica}: {data} às {hora}.\nResponda SIM #ok?"})");
    // Two stored values are incomplete on purpose. The phone has no area code, so 98765-4321 must
    // become 5511987654321. The time has no leading zero: the list shows "9:05" as stored, while
    // the message must say "09:05".
    t.base.escrever(QStringLiteral("dados_local/pacientes/ana/ficha.json"),
                    R"({"nome": "Ana Sá", "telefone": "98765-4321",
                          "agendamentos": [{"data": "2025-03-05", "hora": "9:05", "obs": "limpeza"}]})");
    t.base.escrever(QStringLiteral("dados_local/pacientes/bruno/ficha.json"),
                    R"({"nome": "Bruno", "agendamentos": [{"data": "2025-03-05", "hora": "10:00"}]})");
    // An area code and eight digits starting with 8: a mobile number in the old form, which must
    // be refused with its own reason and not treated like Bruno's missing phone.
    t.base.escrever(QStringLiteral("dados_local/pacientes/caio/ficha.json"),
                    R"({"nome": "Caio", "telefone": "(11) 8765-4321", "agendamentos": [{"data": "2025-03-05", "hora": "11:00"}]})");
    t.abrir_dia();
    QPushButton* zap = t.botao("ag_btn_whatsapp");
    ASSERT_TRUE(zap);
    // No row has been chosen yet, so there is nobody to write to.
    EXPECT_FALSE(zap->isEnabled());

    // Click 1: the row; click 2: the button. The number takes the clinic's area code.
    t.clicar_linha(QStringLiteral("9:05"));
    EXPECT_TRUE(zap->toolTip().contains(QStringLiteral("+55 (11) 98765-4321"))) << zap->toolTip().toStdString();
    const QStringList abertos = t.aberto_apos([&] { QTest::mouseClick(zap, Qt::LeftButton); });
    // Fatal on purpose, since the next lines read abertos[0].
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_TRUE(abertos[0].startsWith(QStringLiteral("https://wa.me/5511987654321?text="))) << abertos[0].toStdString();
    EXPECT_EQ(texto_do_link(abertos[0]), QStringLiteral("Oi Ana! 🦷 Sorriso & Cia: 05/03/2025 às 09:05.\nResponda SIM #ok?"));
    EXPECT_TRUE(t.alertas().isEmpty());

    // Without a usable number the button says why, before and on the click, and opens nothing.
    struct {
        const char* linha;
        const char* motivo;
    } sem_numero[] = {{"10:00", "Não há telefone no cadastro"}, {"11:00", "sem o 9 da frente"}};
    for (const auto& c : sem_numero) {
        t.clicar_linha(QString::fromUtf8(c.linha));
        EXPECT_TRUE(zap->toolTip().contains(QString::fromUtf8(c.motivo))) << zap->toolTip().toStdString();
        t.abridor.esquecer();
        // The button still takes the click for a patient without a usable number; that is how the
        // user gets to read the reason.
        QTest::mouseClick(zap, Qt::LeftButton);
        // With nothing to open there is no signal to wait for, so a short pause gives a wrongly
        // started opener time to show up.
        apoio::esperar(50);
        const QStringList a = t.alertas();
        // Expecting one alert in each round relies on alertas() clearing what it returns;
        // otherwise the second round would count two.
        ASSERT_EQ(a.size(), 1) << c.linha;
        EXPECT_TRUE(a[0].startsWith(QStringLiteral("Confirmar por WhatsApp: Não dá para abrir o WhatsApp de "))) << a[0].toStdString();
        EXPECT_TRUE(a[0].contains(QString::fromUtf8(c.motivo)));
        EXPECT_TRUE(t.abridor.abertos().isEmpty());
    }
}

TEST(ConfirmacaoTela, MarcaConfirmadoContaESobreviveAosOutrosGravadores) {
    Recepcao t;
    // The 09:00 appointment is at index 0 of the array and has to stay there, because the later
    // checks read it by that index. Ana's second appointment exists to be moved and then
    // cancelled.
    t.base.escrever(QStringLiteral("dados_local/pacientes/ana/ficha.json"),
                    R"({"nome": "Ana Sá", "telefone": "(11) 98765-4321", "agendamentos": [
                          {"data": "2025-03-05", "hora": "09:00", "obs": "", "criado_em": "2025-03-01T10:00:00"},
                          {"data": "2025-03-05", "hora": "14:00", "obs": "", "criado_em": "2025-03-01T10:01:00"}]})");
    t.base.escrever(QStringLiteral("dados_local/pacientes/bruno/ficha.json"),
                    R"({"nome": "Bruno", "agendamentos": [{"data": "2025-03-05", "hora": "10:00"}]})");
    t.abrir_dia();
    // The count has three wordings, each checked along the way: "nenhum confirmado" for zero, "1
    // confirmado" in the singular and "2 confirmados" in the plural.
    EXPECT_EQ(t.texto("ag_lbl_contagem_dia"), QStringLiteral("3 agendamentos, nenhum confirmado"));
    QPushButton* marcar = t.botao("ag_btn_confirmado");
    t.clicar_linha(QStringLiteral("09:00"));
    // The button is checkable and mirrors the mark of the chosen row, so it has to start unchecked
    // here and be checked after the click.
    EXPECT_FALSE(marcar->isChecked());
    QTest::mouseClick(marcar, Qt::LeftButton);
    EXPECT_EQ(t.texto("ag_lbl_contagem_dia"), QStringLiteral("3 agendamentos, 1 confirmado"));
    QListWidgetItem* linha = t.lista()->item(0);
    EXPECT_EQ(linha->text(), QStringLiteral("✓ 09:00  Ana Sá"));
    // The tick is just a sign in the visible text; the accessible text must say "confirmado" in
    // words for screen readers.
    EXPECT_EQ(linha->data(Qt::AccessibleTextRole).toString(), QStringLiteral("09:00  Ana Sá, confirmado"));
    EXPECT_TRUE(linha->isSelected()) << "the row stays chosen";
    EXPECT_TRUE(marcar->isChecked());
    const core::Json marcado = t.item(QStringLiteral("ana"), 0);
    ASSERT_EQ(marcado.value("confirmado", false), true);
    // Kept to compare with after each writer, so that a writer which stamps the mark anew is
    // caught as well as one that drops it. The length of 19 is that of "2025-03-01T10:00:00".
    const std::string quando = marcado.value("confirmado_em", "");
    EXPECT_EQ(quando.size(), 19u);
    t.clicar_linha(QStringLiteral("10:00"));
    QTest::mouseClick(marcar, Qt::LeftButton);
    EXPECT_EQ(t.texto("ag_lbl_contagem_dia"), QStringLiteral("3 agendamentos, 2 confirmados"));

    // Finds an open popup by object name, or gives null. Hidden windows are skipped because the
    // same popup is opened more than once and an earlier one may still exist.
    auto janela = [](const char* nome) -> QWidget* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(nome) && w->isVisible()) return w;
        return nullptr;
    };
    // Every other writer of Ana's record keeps the mark of her 09:00 appointment.
    const struct {
        const char* escritor;
        std::function<void()> fazer;
    } escritores[] = {
        {"ficha do paciente", [&] {
             // The form carries a name and a phone but no appointments, so a save that wrote
             // nothing but its own fields would lose them together with the mark.
             storage::CamposFicha c;
             c.nome = QStringLiteral("Ana Sá");
             c.telefone = QStringLiteral("(11) 91111-2222");
             storage::salvar_ficha_formulario(t.base.caminho(), c);
         }},
        {"outro agendamento", [&] {
             // The patient has to be selected before saving, since the save call takes only date,
             // time and note. The date is the 6th, which leaves the count for the 5th unchanged.
             t.app._ag_select_paciente(QStringLiteral("ana"));
             t.app.ag_salvar_agendamento(QStringLiteral("06/03/2025"), QStringLiteral("08:00"), QStringLiteral("retorno"));
             t.alertas();
         }},
        {"valor combinado", [&] { core::gravar_orcamento(t.base.caminho(), QStringLiteral("ana"), 350.0); }},
        {"remarcar outro agendamento", [&] {
             t.abrir_dia();
             t.clicar_linha(QStringLiteral("14:00"));
             // click() has to return with the popup still open, because the next line looks it up
             // and fills it in.
             t.botao("ag_btn_remarcar")->click();
             QWidget* d = janela("ag_popup_remarcar");
             // Inside a lambda this leaves the lambda only; the loop below still runs its checks
             // for this writer.
             ASSERT_TRUE(d);
             d->findChild<QLineEdit*>(QStringLiteral("ag_remarcar_hora"))->setText(QStringLiteral("15:00"));
             d->findChild<QPushButton*>(QStringLiteral("ag_btn_remarcar_ok"))->click();
             apoio::esperar(300);
             t.alertas();
         }},
        {"cancelar outro agendamento", [&] {
             t.abrir_dia();
             t.clicar_linha(QStringLiteral("15:00"));
             t.botao("ag_btn_cancelar_consulta")->click();
             // Choice 2 is the one that takes the appointment off the day, as the count of two
             // after the loop confirms.
             QTest::mouseClick(janela("ag_popup_cancelar")->findChild<QPushButton*>(QStringLiteral("btn_escolha_2")), Qt::LeftButton);
             apoio::esperar(300);
             t.alertas();
         }},
    };
    for (const auto& e : escritores) {
        e.fazer();
        const core::Json i = t.item(QStringLiteral("ana"), 0);
        // Checking the time first shows that index 0 is still the 09:00 appointment, so the mark
        // checked next belongs to it.
        EXPECT_EQ(i.value("hora", ""), "09:00") << e.escritor;
        EXPECT_EQ(i.value("confirmado", false), true) << e.escritor;
        EXPECT_EQ(i.value("confirmado_em", ""), quando) << e.escritor;
    }
    t.abrir_dia();
    // Ana's 09:00 and Bruno's 10:00 are left: the third was cancelled and the new one is on the
    // 6th.
    EXPECT_EQ(t.texto("ag_lbl_contagem_dia"), QStringLiteral("2 agendamentos, 2 confirmados"));

    // Unmarked: both keys leave. Marked again and moved to another time: confirmed again later.
    t.clicar_linha(QStringLiteral("✓ 10:00"));
    QTest::mouseClick(marcar, Qt::LeftButton);
    EXPECT_FALSE(t.item(QStringLiteral("bruno"), 0).contains("confirmado"));
    EXPECT_FALSE(t.item(QStringLiteral("bruno"), 0).contains("confirmado_em"));
    EXPECT_EQ(t.texto("ag_lbl_contagem_dia"), QStringLiteral("2 agendamentos, 1 confirmado"));
    t.clicar_linha(QStringLiteral("✓ 09:00"));
    t.botao("ag_btn_remarcar")->click();
    QWidget* d = janela("ag_popup_remarcar");
    ASSERT_TRUE(d);
    d->findChild<QLineEdit*>(QStringLiteral("ag_remarcar_hora"))->setText(QStringLiteral("16:00"));
    d->findChild<QPushButton*>(QStringLiteral("ag_btn_remarcar_ok"))->click();
    apoio::esperar(300);
    t.alertas();
    // Proves that the move was saved; without this, the missing mark below could be read off the
    // wrong appointment.
    EXPECT_EQ(t.item(QStringLiteral("ana"), 0).value("hora", ""), "16:00");
    EXPECT_FALSE(t.item(QStringLiteral("ana"), 0).contains("confirmado"));
    EXPECT_EQ(t.texto("ag_lbl_contagem_dia"), QStringLiteral("2 agendamentos, nenhum confirmado"));
}

TEST(ConfirmacaoTela, AniversariantesDoMesHojePrimeiroEParabens) {
    Recepcao t;
    const QDate hoje = QDate::currentDate();
    // A day of this month other than today: the 2nd when today is the 1st, otherwise the 1st. Both
    // exist in every month.
    const int outro = hoje.day() == 1 ? 2 : 1;
    // Builds a birth date for someone who turns the given age this year. With 41 in 2025 the birth
    // year is 1984.
    auto nasc = [&](int dia, int anos) { return QDate(hoje.year() - anos, hoje.month(), dia).toString(QStringLiteral("dd/MM/yyyy")); };
    t.base.escrever(QStringLiteral("dados_local/pacientes/ana/ficha.json"),
                    QStringLiteral(R"({"nome": "Ana Sá", "telefone": "11 98765-4321", "nascimento": "%1"})").arg(nasc(outro, 30)).toUtf8());
    t.base.escrever(QStringLiteral("dados_local/pacientes/bia/ficha.json"),
                    QStringLiteral(R"({"nome": "Bia", "telefone": "", "nascimento": "%1"})").arg(nasc(outro, 8)).toUtf8());
    // A landline: eight digits starting with 3 are accepted without a leading 9, unlike the old
    // mobile form in the first test.
    t.base.escrever(QStringLiteral("dados_local/pacientes/zeca/ficha.json"),
                    QStringLiteral(R"({"nome": "Zeca Lima", "telefone": "(21) 3333-4444", "nascimento": "%1"})")
                        .arg(nasc(hoje.day(), 41))
                        .toUtf8());
    t.base.escrever(QStringLiteral("dados_local/pacientes/rui/ficha.json"),
                    QStringLiteral(R"({"nome": "Rui", "nascimento": "%1"})")
                        .arg(QDate(1980, hoje.month(), outro).toString(Qt::ISODate))  // another form: ignored
                        .toUtf8());
    t.app.mudar_tela(QStringLiteral("aniversariospage"));
    apoio::esperar(5);
    auto* tabela = t.app.w<QTableWidget>(QStringLiteral("aniversariospage"), QStringLiteral("aniv_tabela"));
    ASSERT_TRUE(tabela);
    // Three rows for four records, as Rui's ISO date keeps him out. Fatal, because the cells are
    // then read by fixed row and column.
    ASSERT_EQ(tabela->rowCount(), 3);
    auto celula = [&](int l, int c) { return tabela->item(l, c)->text(); };
    const QString mm = QStringLiteral("%1").arg(hoje.month(), 2, 10, QLatin1Char('0'));
    // Today's row comes first even though the other birthdays are earlier in most months. Day and
    // month are padded to two digits, so 5 March reads "Hoje, 05/03".
    EXPECT_EQ(celula(0, 0), QStringLiteral("Hoje, %1/%2").arg(hoje.day(), 2, 10, QLatin1Char('0')).arg(mm));
    EXPECT_EQ(celula(0, 1), QStringLiteral("Zeca Lima"));
    // Today's row says "faz 41 anos", while the other rows give the age alone, as in "30 anos".
    EXPECT_EQ(celula(0, 2), QStringLiteral("faz 41 anos"));
    EXPECT_EQ(celula(1, 1), QStringLiteral("Ana Sá"));
    EXPECT_EQ(celula(1, 2), QStringLiteral("30 anos"));
    EXPECT_EQ(celula(2, 1), QStringLiteral("Bia"));
    EXPECT_EQ(celula(2, 3), QStringLiteral("Sem WhatsApp"));
    // Only the end is compared, so that the test does not depend on how the label names the
    // current month.
    EXPECT_TRUE(t.app.w<QLabel>(QStringLiteral("aniversariospage"), QStringLiteral("aniv_lbl_mes"))
                    ->text()
                    .endsWith(QStringLiteral("3 aniversariantes, 1 hoje")));

    // "Enviar parabéns" on today's row: one click, the birthday message in the link.
    const QRect r = tabela->visualRect(tabela->model()->index(0, 3));
    const QStringList abertos = t.aberto_apos([&] { QTest::mouseClick(tabela->viewport(), Qt::LeftButton, {}, r.center()); });
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_TRUE(abertos[0].startsWith(QStringLiteral("https://wa.me/552133334444?text=")));
    // This test writes no mensagens.json, so the default template applies. Filling it here with
    // the same data checks the link without repeating the wording.
    mensagens::Dados d;
    d.nome = QStringLiteral("Zeca Lima");
    d.clinica = QStringLiteral("Sorriso & Cia");
    EXPECT_EQ(texto_do_link(abertos[0]), mensagens::preencher(mensagens::padrao().aniversario, d));

    // Without a number: the reason, nothing opened.
    t.abridor.esquecer();
    // Row 2 is Bia, whose cell reads "Sem WhatsApp". The cell still answers a click, with the
    // reason.
    QTest::mouseClick(tabela->viewport(), Qt::LeftButton, {}, tabela->visualRect(tabela->model()->index(2, 3)).center());
    apoio::esperar(50);
    const QStringList a = t.alertas();
    ASSERT_EQ(a.size(), 1);
    EXPECT_TRUE(a[0].contains(QStringLiteral("Não há telefone no cadastro"))) << a[0].toStdString();
    EXPECT_TRUE(t.abridor.abertos().isEmpty());
}

// A minor's messages go to the guardian's number and greet the guardian about the patient, on
// both screens; an adult's go to the adult even when a guardian is recorded.
TEST(ConfirmacaoTela, MenorRecebePeloResponsavelNaAgendaENosParabens) {
    Recepcao t;
    const QDate hoje = QDate::currentDate();
    // Every birthday falls on the 1st of this month; the children are 8 this year.
    auto nasc = [&](int anos) { return QDate(hoje.year() - anos, hoje.month(), 1).toString(QStringLiteral("dd/MM/yyyy")); };
    // One case serves both screens. Rui is an adult without a guardian, and Ana a child whose
    // guardian has a phone. Bia's guardian has none, and her own number must not be used in its
    // place. Zeca is 80 with a daughter recorded as guardian, yet is written to directly.
    struct Caso {
        const char* slug;
        QString ficha;
        const char* hora;
        const char* link;         // the link's start, empty when nothing may open
        const char* confirmacao;  // the link's text, or the alert's
        const char* parabens;     // how the birthday text begins, or the alert's
    } casos[] = {
        {"rui", QStringLiteral(R"({"nome": "Rui Lima", "telefone": "(11) 98765-4321", "nascimento": "%1"})").arg(nasc(40)),
         "09:00", "https://wa.me/5511987654321?text=",
         "Olá, Rui Lima! Sua consulta na Sorriso & Cia está marcada para 05/03/2025 às 09:00. Podemos confirmar?",
         "Feliz aniversário, Rui! Toda a equipe da Sorriso & Cia"},
        {"ana", QStringLiteral(R"({"nome": "Ana Sá", "telefone": "(11) 91111-1111", "nascimento": "%1",
                                   "responsavel": {"nome": "Carla Sá", "cpf": "", "telefone": "(11) 92222-2222", "relacao": "mãe"}})")
                    .arg(nasc(8)),
         "10:00", "https://wa.me/5511922222222?text=",
         "Olá, Carla! Lembramos a consulta de Ana na Sorriso & Cia, marcada para 05/03/2025 às 10:00. Podemos confirmar?",
         "Olá, Carla! Feliz aniversário para Ana! Toda a equipe da Sorriso & Cia deseja a Ana"},
        {"bia", QStringLiteral(R"({"nome": "Bia Reis", "telefone": "(11) 93333-3333", "nascimento": "%1",
                                   "responsavel": {"nome": "Dora Reis", "telefone": ""}})")
                    .arg(nasc(8)),
         "11:00", "", "Não dá para abrir o WhatsApp de Dora Reis (responsável por Bia Reis).\nNão há telefone do responsável no cadastro do paciente.",
         "Não dá para abrir o WhatsApp de Dora Reis (responsável por Bia Reis).\nNão há telefone do responsável no cadastro do paciente."},
        {"zeca", QStringLiteral(R"({"nome": "Zeca Souza", "telefone": "(11) 94444-4444", "nascimento": "%1",
                                    "responsavel": {"nome": "Lia Souza", "telefone": "(11) 95555-5555", "relacao": "filha"}})")
                     .arg(nasc(80)),
         "14:00", "https://wa.me/5511944444444?text=",
         "Olá, Zeca Souza! Sua consulta na Sorriso & Cia está marcada para 05/03/2025 às 14:00. Podemos confirmar?",
         "Feliz aniversário, Zeca! Toda a equipe da Sorriso & Cia"},
    };
    for (const Caso& c : casos) {
        QString ficha = c.ficha;
        // The last "}" closes the record itself, even where a guardian's object is nested before
        // it. The inserted text starts with a comma, which needs at least one field already there.
        ficha.insert(ficha.lastIndexOf(QLatin1Char('}')),
                     QStringLiteral(R"(, "agendamentos": [{"data": "2025-03-05", "hora": "%1"}])").arg(QLatin1String(c.hora)));
        t.base.escrever(QStringLiteral("dados_local/pacientes/%1/ficha.json").arg(QLatin1String(c.slug)), ficha.toUtf8());
    }

    // Each outcome through its real screen: the link opened, or the alert and nothing opened.
    auto conferir = [&](const char* link, const char* esperado, bool inteiro, const std::function<void()>& clicar) {
        // An empty link means a refusal is expected. The fatal checks inside end this lambda only,
        // so the caller's loop goes on to the next case.
        if (*link) {
            const QStringList abertos = t.aberto_apos(clicar);
            ASSERT_EQ(abertos.size(), 1);
            EXPECT_TRUE(abertos[0].startsWith(QString::fromUtf8(link))) << abertos[0].toStdString();
            const QString texto = texto_do_link(abertos[0]);
            // The agenda message is compared whole; for the birthday message the beginning is
            // enough, as it already shows who is greeted and about whom.
            EXPECT_TRUE(inteiro ? texto == QString::fromUtf8(esperado) : texto.startsWith(QString::fromUtf8(esperado)))
                << texto.toStdString();
            EXPECT_TRUE(t.alertas().isEmpty());
        } else {
            t.abridor.esquecer();
            clicar();
            apoio::esperar(50);
            const QStringList a = t.alertas();
            ASSERT_EQ(a.size(), 1);
            // Compares the end, because the alert puts a heading before the reason, such as
            // "Confirmar por WhatsApp: ".
            EXPECT_TRUE(a[0].endsWith(QString::fromUtf8(esperado))) << a[0].toStdString();
            EXPECT_TRUE(t.abridor.abertos().isEmpty());
        }
    };

    t.abrir_dia();
    QPushButton* zap = t.botao("ag_btn_whatsapp");
    for (const Caso& c : casos) {
        // Names the case in any failure, since all of them report the same lines of conferir.
        SCOPED_TRACE(std::string("agenda: ") + c.slug);
        // Each case has an hour of its own, so the hour is enough to pick the patient's row.
        t.clicar_linha(QString::fromLatin1(c.hora));
        conferir(c.link, c.confirmacao, true, [&] { QTest::mouseClick(zap, Qt::LeftButton); });
    }
    // The button says before the click whom it writes to.
    t.clicar_linha(QStringLiteral("10:00"));
    EXPECT_TRUE(zap->toolTip().contains(QStringLiteral("Carla Sá (responsável por Ana Sá) (+55 (11) 92222-2222)")))
        << zap->toolTip().toStdString();

    t.app.mudar_tela(QStringLiteral("aniversariospage"));
    apoio::esperar(5);
    auto* tabela = t.app.w<QTableWidget>(QStringLiteral("aniversariospage"), QStringLiteral("aniv_tabela"));
    ASSERT_TRUE(tabela);
    ASSERT_EQ(tabela->rowCount(), 4);
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string("parabéns: ") + c.slug);
        int linha = -1;
        // All four share the same birthday, so the row is found by the slug stored in column 0
        // instead of by an assumed order.
        for (int i = 0; i < tabela->rowCount(); ++i)
            if (tabela->item(i, 0)->data(Qt::UserRole).toString() == QLatin1String(c.slug)) linha = i;
        ASSERT_GE(linha, 0);
        EXPECT_EQ(tabela->item(linha, 3)->text(), *c.link ? QStringLiteral("Enviar parabéns") : QStringLiteral("Sem WhatsApp"));
        // The row says when the greeting goes to a guardian.
        EXPECT_EQ(tabela->item(linha, 1)->text().contains(QStringLiteral("responsável:")), c.slug == std::string("ana") || c.slug == std::string("bia"))
            << tabela->item(linha, 1)->text().toStdString();
        const QRect r = tabela->visualRect(tabela->model()->index(linha, 3));
        conferir(c.link, c.parabens, false, [&] { QTest::mouseClick(tabela->viewport(), Qt::LeftButton, {}, r.center()); });
    }
}

}  // namespace

