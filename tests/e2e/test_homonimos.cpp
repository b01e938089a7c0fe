// Namesakes and a child with her guardian, at the reception: two patients with one name are
// told apart everywhere by their birth date, the agenda books the one it shows, and "Abrir
// ficha" edits the chosen one's record whole.

#include "apoio_e2e.h"

#include <QPushButton>

namespace {

using e2e::janela_visivel;
using e2e::textos_da_lista;

// Returns the first visible button under the list whose whole text equals `texto`, or null when
// the list is null or nothing matches. The match is exact, so for namesakes the text must include
// the birth date.
QPushButton* botao_da_lista(QWidget* lista, const QString& texto) {
    if (!lista) return nullptr;
    for (QPushButton* b : lista->findChildren<QPushButton*>()) {
        if (b->isVisible() && b->text() == texto) return b;
    }
    return nullptr;
}

TEST(HomonimosNaRecepcao, DoisJoseSilvaEUmaCriancaComResponsavel) {
    e2e::Programa p(QStringLiteral("homonimos"));
    // Written before iniciar(), so the program comes up as the reception and the form is the first
    // screen, with no environment question.
    p.base().escrever(QStringLiteral("dados_local/config/app_prefs.json"), R"({"ambiente": "recepcao", "remember_last": true})");
    MainApp& app = p.iniciar();
    const QString ficha = QStringLiteral("fichapage");
    ASSERT_EQ(app.tela_atual(), ficha);

    // The father, then his son with the same name and his mother as guardian.
    p.digitar(ficha, QStringLiteral("inp_nome"), QStringLiteral("José Silva"));
    // The address and telephone typed here are what the last part of the test looks for in the
    // father's record.
    p.digitar(ficha, QStringLiteral("inp_nascimento"), QStringLiteral("01/02/1980"));
    p.digitar(ficha, QStringLiteral("inp_telefone"), QStringLiteral("(11) 98888-1111"));
    p.digitar(ficha, QStringLiteral("inp_endereco"), QStringLiteral("Rua A, 1"));
    p.clicar(ficha, QStringLiteral("btn_salvar_ficha"));
    // The whole message is compared: while he is the only José Silva, the popup shows the name
    // without a birth date.
    EXPECT_EQ(p.texto_popup(), QStringLiteral("Ficha\nPaciente salvo com sucesso.\nJosé Silva")) << p.texto_popup().toStdString();
    p.fechar_popup();
    // No telephone or address of his own is typed for the son, so without this the father's would
    // still be in the form when it is saved.
    p.clicar(ficha, QStringLiteral("btn_limpar_ficha"));
    p.digitar(ficha, QStringLiteral("inp_nome"), QStringLiteral("José Silva"));
    p.digitar(ficha, QStringLiteral("inp_nascimento"), QStringLiteral("03/04/2016"));
    p.digitar(ficha, QStringLiteral("inp_resp_nome"), QStringLiteral("Carla Silva"));
    p.digitar(ficha, QStringLiteral("inp_resp_relacao"), QStringLiteral("mãe"));
    p.digitar(ficha, QStringLiteral("inp_resp_telefone"), QStringLiteral("(11) 97777-2222"));
    p.capturar(QStringLiteral("01_filho_com_responsavel"));
    p.clicar(ficha, QStringLiteral("btn_salvar_ficha"));
    QWidget* pergunta = janela_visivel(QStringLiteral("ficha_popup_homonimo"));
    ASSERT_NE(pergunta, nullptr);
    p.capturar(QStringLiteral("02_pergunta_homonimo"));
    // The second choice keeps the two apart: the son gets his own folder, jose_silva_2, and the
    // father's stays jose_silva.
    p.clicar(pergunta->findChild<QWidget*>(QStringLiteral("btn_escolha_2")));
    // The saved message follows the question, so it is waited for before its text is read. Now
    // that there are two, it shows the birth date too.
    ASSERT_TRUE(p.esperar_ate([&] { return p.popup_aberto() != nullptr; }, 3000));
    EXPECT_TRUE(p.texto_popup().contains(QStringLiteral("José Silva — nasc. 03/04/2016"))) << p.texto_popup().toStdString();
    p.fechar_popup();
    const QString filho = p.ler(QStringLiteral("dados_local/pacientes/jose_silva_2/ficha.json"));
    EXPECT_TRUE(filho.contains(QStringLiteral("\"relacao\": \"mãe\""))) << filho.toStdString();

    // The registry lists both by birth date; the son chosen there is the agenda's patient.
    const QString cad = QStringLiteral("cadastrospage");
    p.clicar(QStringLiteral("menupage"), QStringLiteral("btn_menu_cadastros_rec"));
    QWidget* lista = p.widget(cad, QStringLiteral("lista_pacientes"));
    // The full list is compared, so a missing, extra or swapped entry fails. The father's entry
    // now carries his date as well.
    EXPECT_EQ(textos_da_lista(lista), (QStringList{QStringLiteral("José Silva — nasc. 01/02/1980"),
                                                   QStringLiteral("José Silva — nasc. 03/04/2016")}));
    p.clicar(botao_da_lista(lista, QStringLiteral("José Silva — nasc. 03/04/2016")));
    p.capturar(QStringLiteral("03_cadastros_homonimos"));
    const QString ag = QStringLiteral("agendapage");
    p.clicar(QStringLiteral("menupage"), QStringLiteral("btn_menu_agenda"));
    // The patient was chosen in the registry and no search is made here, so this label shows that
    // the selection crossed over to the agenda.
    EXPECT_EQ(p.widget<QLabel>(ag, QStringLiteral("ag_lbl_sel"))->text(),
              QStringLiteral("Paciente selecionado: José Silva — nasc. 03/04/2016"));
    // Day 10 of next month lies ahead whatever day the test runs; on the 25th, day 10 of the
    // current month would be past.
    p.clicar(ag, QStringLiteral("ag_btn_mes_prox"));
    p.clicar(ag, QStringLiteral("ag_dia_10"));
    p.digitar(ag, QStringLiteral("ag_inp_hh"), QStringLiteral("10"));
    p.digitar(ag, QStringLiteral("ag_inp_mm"), QStringLiteral("0"));
    p.capturar(QStringLiteral("04_agenda_do_filho"));
    p.clicar(ag, QStringLiteral("ag_btn_salvar"));
    ASSERT_TRUE(p.esperar_ate([&] { return p.popup_aberto() != nullptr; }, 3000));
    EXPECT_TRUE(p.texto_popup().contains(QStringLiteral("Agendamento salvo no prontuário do paciente.")));
    p.fechar_popup();
    EXPECT_TRUE(p.ler(QStringLiteral("dados_local/pacientes/jose_silva_2/ficha.json")).contains(QStringLiteral("\"hora\": \"10:00\"")));
    // The other half of the check above: a booking filed by name alone could land in the father's
    // record.
    EXPECT_FALSE(p.ler(QStringLiteral("dados_local/pacientes/jose_silva/ficha.json")).contains(QStringLiteral("\"hora\"")));

    // The father's record opened from the registry: a new telephone, everything else kept.
    p.clicar(QStringLiteral("menupage"), QStringLiteral("btn_menu_cadastros_rec"));
    // `lista` was fetched before the visit to the agenda and is used again; the button inside it
    // is looked up anew.
    p.clicar(botao_da_lista(lista, QStringLiteral("José Silva — nasc. 01/02/1980")));
    p.clicar(cad, QStringLiteral("btn_cad_abrir_ficha"));
    EXPECT_EQ(app.tela_atual(), ficha);
    // The address was never typed since the form was cleared, so it can only come from the
    // father's saved record.
    EXPECT_EQ(p.widget<QLineEdit>(ficha, QStringLiteral("inp_endereco"))->text(), QStringLiteral("Rua A, 1"));
    p.digitar(ficha, QStringLiteral("inp_telefone"), QStringLiteral("(11) 96666-3333"));
    p.capturar(QStringLiteral("05_ficha_do_pai_aberta"));
    p.clicar(ficha, QStringLiteral("btn_salvar_ficha"));
    // A changed telephone must be saved without this window coming up; janela_visivel() gives null
    // when it is not showing.
    EXPECT_FALSE(janela_visivel(QStringLiteral("ficha_popup_apagar")));
    EXPECT_TRUE(p.texto_popup().contains(QStringLiteral("Paciente salvo com sucesso."))) << p.texto_popup().toStdString();
    p.fechar_popup();
    const QString pai = p.ler(QStringLiteral("dados_local/pacientes/jose_silva/ficha.json"));
    EXPECT_TRUE(pai.contains(QStringLiteral("(11) 96666-3333")));
    EXPECT_TRUE(pai.contains(QStringLiteral("\"nascimento\": \"01/02/1980\"")));
    EXPECT_TRUE(pai.contains(QStringLiteral("\"endereco\": \"Rua A, 1\"")));
    // The guardian was typed into this same form for the son and must not pass into the father's
    // record.
    EXPECT_FALSE(pai.contains(QStringLiteral("responsavel")));
}

}  // namespace
