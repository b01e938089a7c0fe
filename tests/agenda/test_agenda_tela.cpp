// The agenda screen driven through its layout: calendar, time inputs, patient search and
// selection, saving appointments into the record and the appointments modal.

#include "tela_teste.h"

#include "acessivel.h"

#include "clinica_desktop/core/json_io.h"
#include "clinica_desktop/telas/agenda/tela_agenda.h"

#include <QDate>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Widget ids are looked up within this screen, so the fixture's helpers need only the id itself.
const QString kTela = QStringLiteral("agendapage");

struct Agenda : AppTeste {
    // Opened as the user opens it: the calendar is set up when the screen is first built.
    Agenda() { app.mudar_tela(kTela); }
    QLineEdit* campo(const char* id) { return app.w<QLineEdit>(kTela, QString::fromLatin1(id)); }
    QWidget* wid(const char* id) { return app._w(kTela, QString::fromLatin1(id)); }
    QString texto(const char* id) { return app.w<QLabel>(kTela, QString::fromLatin1(id))->text(); }
    QString ficha(const QString& slug) {
        return QString::fromUtf8(base.ler(QStringLiteral("dados_local/pacientes/%1/ficha.json").arg(slug)));
    }
    void mostrar_mes(int mes, int ano) {
        app.agenda()._mes = mes;
        app.agenda()._ano = ano;
        app.agenda().desenhar_calendario();
    }
    // Cell (row, column) of the calendar grid; row 0 is the weekday header.
    QWidget* celula(int linha, int coluna) {
        auto* grade = qobject_cast<QGridLayout*>(wid("ag_grid_cal")->layout());
        QLayoutItem* item = grade ? grade->itemAtPosition(linha, coluna) : nullptr;
        return item ? item->widget() : nullptr;
    }
    int linhas_calendario() { return qobject_cast<QGridLayout*>(wid("ag_grid_cal")->layout())->rowCount(); }
    QListWidget* lista_dia() { return app.w<QListWidget>(kTela, QStringLiteral("ag_lista_dia")); }
    QStringList linhas_dia() {
        QStringList out;
        for (int i = 0; i < lista_dia()->count(); ++i) out << lista_dia()->item(i)->text();
        return out;
    }
    QPushButton* dia(int d) { return app.w<QPushButton>(kTela, QStringLiteral("ag_dia_%1").arg(d)); }
    // The count a day button carries, as a screen reader and the eye get it.
    struct Marca {
        int n;
        QString nome_acessivel;
        QString selo;  // the badge's text, empty when none is shown
    };
    Marca marca(int d) {
        QPushButton* b = dia(d);
        auto* selo = b->findChild<QLabel*>(QStringLiteral("ag_marca_dia"));
        return {b->property("agendamentos").toInt(), b->accessibleName(),
                selo && !selo->isHidden() ? selo->text() : QString()};
    }
    QWidget* conflito() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("ag_popup_conflito") && w->isVisible()) return w;
        return nullptr;
    }
    void responder_conflito(const char* botao) {
        QWidget* c = conflito();
        ASSERT_TRUE(c);
        QTest::mouseClick(c->findChild<QPushButton*>(QString::fromLatin1(botao)), Qt::LeftButton);
        apoio::esperar(300);  // the save waits for the dialog to be gone
    }
    QWidget* modal() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("AgendaModal") && w->isVisible()) return w;
        return nullptr;
    }
};

TEST(AgendaTela, CalendarioMostraOMesCorrenteEAtravessaOAno) {
    Agenda t;
    const QDate hoje = QDate::currentDate();
    ASSERT_TRUE(t.app.agenda()._mes.has_value());
    EXPECT_EQ(*t.app.agenda()._mes, hoje.month());
    auto* hoje_btn = t.app.w<QPushButton>(kTela, QStringLiteral("ag_dia_%1").arg(hoje.day()));
    ASSERT_TRUE(hoje_btn);
    EXPECT_TRUE(hoje_btn->property("hoje").toBool());

    t.mostrar_mes(1, 2025);
    t.app.ag_mudar_mes(-1);
    EXPECT_EQ(t.texto("ag_lbl_mes_ano"), QStringLiteral("Dezembro 2024"));
    t.app.ag_mudar_mes(1);
    EXPECT_EQ(t.texto("ag_lbl_mes_ano"), QStringLiteral("Janeiro 2025"));

    // Through the layout's arrows.
    t.mostrar_mes(12, 2024);
    QTest::mouseClick(t.app.w<QPushButton>(kTela, QStringLiteral("ag_btn_mes_prox")), Qt::LeftButton);
    EXPECT_EQ(t.texto("ag_lbl_mes_ano"), QStringLiteral("Janeiro 2025"));
}

TEST(AgendaTela, GradeDeMarco2025ECliqueNoDia) {
    Agenda t;
    // 1 March 2025 is a Saturday, the last column of a week that starts on Sunday. Six blank cells
    // and 31 days make 37 cells, which need six weeks, and the header makes seven rows.
    t.mostrar_mes(3, 2025);
    apoio::esperar(5);  // the old cells go away
    EXPECT_EQ(t.texto("ag_lbl_mes_ano"), QStringLiteral("Março 2025"));
    EXPECT_EQ(t.linhas_calendario(), 7);  // header and six weeks
    EXPECT_EQ(qobject_cast<QLabel*>(t.celula(0, 0))->text(), QStringLiteral("Dom"));
    EXPECT_EQ(qobject_cast<QLabel*>(t.celula(0, 6))->text(), QStringLiteral("Sáb"));
    // The places before day 1 hold labels, not buttons, so they cannot be clicked as days.
    for (int c = 0; c < 6; ++c) EXPECT_TRUE(qobject_cast<QLabel*>(t.celula(1, c))) << c;
    auto* dia1 = qobject_cast<QPushButton*>(t.celula(1, 6));
    ASSERT_TRUE(dia1);
    EXPECT_EQ(dia1->text(), QStringLiteral("1"));
    // Not the current month: no day is highlighted.
    for (auto* b : AppTeste::filhos(t.wid("ag_grid_cal"))) EXPECT_FALSE(b->property("hoje").toBool());
    // One button for each day of March. A larger number would mean that cells of the month drawn
    // before are still children of the grid.
    EXPECT_EQ(AppTeste::filhos(t.wid("ag_grid_cal")).size(), 31);

    // The id finds the day of the month shown, not one of the cells just taken away.
    auto* dia5 = t.app.w<QPushButton>(kTela, QStringLiteral("ag_dia_5"));
    ASSERT_TRUE(dia5);
    EXPECT_FALSE(dia5->isHidden());
    QTest::mouseClick(dia5, Qt::LeftButton);
    // The click fills the date input with day and month padded to two digits, in the DD/MM/YYYY
    // form that saving reads.
    EXPECT_EQ(t.campo("ag_inp_data")->text(), QStringLiteral("05/03/2025"));

    // February 2026 is the opposite case: it starts on a Sunday and has 28 days, so it fills
    // exactly four weeks. With the header that makes five rows, and no blank label is needed
    // before the first day.
    t.mostrar_mes(2, 2026);
    apoio::esperar(5);
    EXPECT_EQ(t.linhas_calendario(), 5);
    EXPECT_EQ(AppTeste::filhos(t.wid("ag_grid_cal")).size(), 28);
    EXPECT_EQ(AppTeste::filhos<QLabel>(t.wid("ag_grid_cal")).size(), 7);  // the header; no empty cell
}

TEST(AgendaTela, CamposDeHoraLimitamEFixamAoSairDoFoco) {
    Agenda t;
    QLineEdit* hh = t.campo("ag_inp_hh");
    QLineEdit* mm = t.campo("ag_inp_mm");
    ASSERT_TRUE(hh && mm);
    // The layout binds the digit limit to every change of the text.
    hh->setText(QStringLiteral("1a2b3"));
    EXPECT_EQ(hh->text(), QStringLiteral("12"));

    struct {
        QLineEdit* campo;
        const char* antes;
        const char* depois;
    } casos[] = {{hh, "7", "07"}, {hh, "30", "30"}, {mm, "75", "75"}, {mm, "", "00"}, {hh, "", "00"}};
    for (const auto& c : casos) {
        c.campo->setText(QString::fromLatin1(c.antes));
        t.app.ag_on_time_focus(c.campo, true);
        EXPECT_EQ(c.campo->text(), QString::fromLatin1(c.antes));
        t.app.ag_on_time_focus(c.campo, false);
        EXPECT_EQ(c.campo->text(), QString::fromLatin1(c.depois)) << c.antes;
    }

    // The focus leaving the input reaches the same operation through the layout.
    hh->setText(QStringLiteral("7"));
    QFocusEvent sai(QEvent::FocusOut);
    QApplication::sendEvent(hh, &sai);
    EXPECT_EQ(hh->text(), QStringLiteral("07"));

    hh->setText(QStringLiteral("9"));
    mm->clear();
    EXPECT_EQ(t.app.agenda().hora_digitada(), QStringLiteral("09:00"));
    EXPECT_EQ(t.texto("ag_lbl_hora"), QStringLiteral("09:00"));
    hh->clear();
    EXPECT_EQ(t.texto("ag_lbl_hora"), QString());  // nothing typed: no time offered
    EXPECT_EQ(t.app._parse_hora_flex(QStringLiteral("2:15pm")), QStringLiteral("14:15"));
    EXPECT_TRUE(t.app._parse_hora_flex(QStringLiteral("24:00")).isNull());
}

TEST(AgendaTela, SalvarRecusaNaOrdemEGravaNoProntuario) {
    Agenda t;
    // With a patient already chosen, each refusal below can come only from the date or the time.
    t.app._ag_paciente_sel = QStringLiteral("ana");
    // Several rows are wrong in more than one way, and the alert shows which check comes first. An
    // empty date wins over 24:00, and 31/02/2025 wins over a time that cannot be read. Then the
    // form of the time is checked before its range: 14h has no minutes and fails on form, while
    // 24:00 is well formed and fails on range.
    struct {
        const char* data;
        const char* hora;
        const char* alerta;
    } recusas[] = {
        {"", "24:00", "Agenda: Selecione uma data no calendário."},
        {"31/02/2025", "lixo", "Agenda: Formato de data inválido. Use DD/MM/AAAA."},
        {"5/3/2025", "14h", "Agenda: Formato de hora inválido. Use HH:MM (ex.: 14:30)."},
        {"5/3/2025", "", "Agenda: Formato de hora inválido. Use HH:MM (ex.: 14:30)."},
        {"5/3/2025", "24:00", "Agenda: Hora fora do intervalo válido (00:00 a 23:59)."},
    };
    for (const auto& r : recusas) {
        t.app.ag_salvar_agendamento(QString::fromUtf8(r.data), QString::fromUtf8(r.hora), QString());
        // The list must hold exactly one alert, so a save stops at its first failed check. It also
        // relies on alertas() giving only what was raised since the call before; otherwise the
        // second row would see two.
        EXPECT_EQ(t.alertas(), QStringList{QString::fromUtf8(r.alerta)}) << r.data << " " << r.hora;
    }
    // None of the five refusals may leave even an empty record behind.
    EXPECT_FALSE(t.base.existe(QStringLiteral("dados_local/pacientes/ana/ficha.json")));

    // A record the form wrote: its keys stay in place, the item goes at the end of the list.
    t.base.escrever(QStringLiteral("dados_local/pacientes/ana/ficha.json"),
                    R"({"nome": "Ana Sá", "cpf": "1", "agendamentos": [], "orcamento": {"valor_final": 10.5}})");
    // Output is captured around this one call to read the log line. The capture has to be ended
    // with GetCapturedStdout before another one can start.
    testing::internal::CaptureStdout();
    t.app.ag_salvar_agendamento(QStringLiteral("5/3/2025"), QStringLiteral("14h30"), QStringLiteral("  retorno ção "));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(t.alertas(), QStringList{QStringLiteral("Agenda: Agendamento salvo no prontuário do paciente.")});
    EXPECT_NE(log.find("[AGENDA] Salvo: "), std::string::npos);
    const auto ficha = core::ler_objeto_json(t.base.em(QStringLiteral("dados_local/pacientes/ana/ficha.json")));
    ASSERT_TRUE(ficha);
    // The keys are compared in file order. Sorted keys would put agendamentos first, so this fails
    // if reading or writing the record loses the order the form gave it.
    std::vector<std::string> chaves;
    for (auto it = ficha->begin(); it != ficha->end(); ++it) chaves.push_back(it.key());
    EXPECT_EQ(chaves, (std::vector<std::string>{"nome", "cpf", "agendamentos", "orcamento"}));
    // What was typed is stored in one fixed form: 5/3/2025 becomes 2025-03-05, 14h30 becomes
    // 14:30, and the note loses the spaces at both ends.
    const auto& item = (*ficha)["agendamentos"].at(0);
    EXPECT_EQ(item["data"], "2025-03-05");
    EXPECT_EQ(item["hora"], "14:30");
    EXPECT_EQ(item["obs"], "retorno ção");
    // The creation time comes from the clock, so the test asks only that it is a valid ISO date
    // and time.
    EXPECT_EQ(QDateTime::fromString(core::qs(item["criado_em"].get<std::string>()), Qt::ISODate).isValid(), true);
    EXPECT_TRUE(t.ficha(QStringLiteral("ana")).contains(QStringLiteral("retorno ção")));  // not escaped
}

TEST(AgendaTela, ProntuarioIlegivelOuErradoNaoEhTocado) {
    Agenda t;
    // The first record is not valid JSON and the second is valid but not an object; in both,
    // writing would destroy data that could not be understood, so saving gives up. The third is a
    // proper object with only the list of the wrong type, and there the save goes ahead with a new
    // list in place of that value.
    const struct {
        const char* slug;
        const char* conteudo;
        const char* depois;  // nullptr: left exactly as it was
    } casos[] = {
        {"quebrado", R"({"nome": "X", )", nullptr},
        {"lista", R"([1, 2])", nullptr},
        {"tipo_errado", R"({"nome": "Y", "agendamentos": {"a": 1}})",
         R"({"nome": "Y", "agendamentos": [{"data": "2025-03-05"}]})"},
    };
    for (const auto& c : casos) {
        const QString rel = QStringLiteral("dados_local/pacientes/%1/ficha.json").arg(QString::fromLatin1(c.slug));
        t.base.escrever(rel, c.conteudo);
        t.app._ag_paciente_sel = QString::fromLatin1(c.slug);
        testing::internal::CaptureStdout();
        t.app.ag_salvar_agendamento(QStringLiteral("05/03/2025"), QStringLiteral("0930"), QString());
        const std::string log = testing::internal::GetCapturedStdout();
        if (!c.depois) {
            EXPECT_EQ(t.alertas(), QStringList{QStringLiteral("Agenda: Ocorreu um erro ao salvar o agendamento.")});
            EXPECT_NE(log.find("[AGENDA] Erro inesperado ao salvar: "), std::string::npos) << c.slug;
            // Compared byte by byte, so rewriting the same content with other spacing would count
            // as touching the record.
            EXPECT_EQ(t.base.ler(rel), QByteArray(c.conteudo)) << c.slug;
        } else {
            EXPECT_EQ(t.alertas(), QStringList{QStringLiteral("Agenda: Agendamento salvo no prontuário do paciente.")});
            const auto f = core::ler_objeto_json(t.base.em(rel));
            ASSERT_TRUE(f);
            EXPECT_EQ((*f)["agendamentos"].size(), 1u);
            // Four digits without a separator are read as hours and minutes: 0930 is stored as
            // 09:30.
            EXPECT_EQ((*f)["agendamentos"][0]["hora"], "09:30");
        }
    }
}

// The agenda books only the patient it shows: another screen's patient is taken (and shown)
// when the agenda comes into view, in the order registry, chart; a search or "Limpar seleção"
// leaves nobody chosen, and a save then asks for a patient instead of booking one not shown.
TEST(AgendaTela, SoAgendaOPacienteQueATelaMostra) {
    Agenda t;
    t.base.escrever(QStringLiteral("dados_local/pacientes/cad/ficha.json"), R"({"nome": "Carla Dias"})");
    t.base.escrever(QStringLiteral("dados_local/pacientes/cad2/ficha.json"), R"({"nome": "Davi Rocha"})");
    t.base.escrever(QStringLiteral("dados_local/pacientes/odo/ficha.json"), R"({"nome": "Otávio Lins"})");
    // Each at its own time: a time already taken would first ask for confirmation.
    int hora = 8;
    auto salvar = [&] {
        t.app.ag_salvar_agendamento(QStringLiteral("01/04/2025"), QStringLiteral("%1:00").arg(hora++), QString());
        return t.alertas();
    };
    auto voltar_a_agenda = [&] {
        t.app.mudar_tela(QStringLiteral("cadastrospage"));
        t.app.mudar_tela(kTela);
    };
    auto consultas = [&](const char* slug) {
        const auto f = core::ler_objeto_json(t.base.em(QStringLiteral("dados_local/pacientes/%1/ficha.json").arg(QString::fromLatin1(slug))));
        return f && f->contains("agendamentos") ? (*f)["agendamentos"].size() : 0u;
    };
    const QStringList recusa{QStringLiteral("Agenda: Selecione um paciente antes.")};
    const QStringList salvo{QStringLiteral("Agenda: Agendamento salvo no prontuário do paciente.")};

    // Nobody chosen anywhere: nothing is booked, no folder made.
    EXPECT_EQ(salvar(), recusa);
    EXPECT_FALSE(t.base.existe(QStringLiteral("dados_local/pacientes/sem_nome")));

    // The chart's patient, then the registry's, shown when the agenda comes into view.
    t.app._odo_paciente_atual = QStringLiteral("odo");
    voltar_a_agenda();
    EXPECT_EQ(t.texto("ag_lbl_sel"), QStringLiteral("Paciente selecionado: Otávio Lins"));
    t.app._cad_paciente_sel = QStringLiteral("cad");
    voltar_a_agenda();
    EXPECT_EQ(t.texto("ag_lbl_sel"), QStringLiteral("Paciente selecionado: Carla Dias"));
    EXPECT_TRUE(t.wid("ag_btn_abrir")->isEnabled());
    EXPECT_EQ(salvar(), salvo);
    EXPECT_EQ(consultas("cad"), 1u);
    // A patient taken from the registry follows the registry.
    t.app._cad_paciente_sel = QStringLiteral("cad2");
    voltar_a_agenda();
    EXPECT_EQ(t.texto("ag_lbl_sel"), QStringLiteral("Paciente selecionado: Davi Rocha"));
    // One chosen on the agenda stays, whatever the registry chooses next.
    t.app._ag_select_paciente(QStringLiteral("odo"));
    t.app._cad_paciente_sel = QStringLiteral("cad");
    voltar_a_agenda();
    EXPECT_EQ(t.texto("ag_lbl_sel"), QStringLiteral("Paciente selecionado: Otávio Lins"));
    EXPECT_EQ(salvar(), salvo);
    EXPECT_EQ(consultas("odo"), 1u);

    // A search chooses nobody (the week's booking into a patient the label did not show).
    t.app.ag_buscar_paciente(QStringLiteral("cad"));
    EXPECT_EQ(t.texto("ag_lbl_sel"), QStringLiteral("Paciente selecionado: —"));
    EXPECT_EQ(salvar(), recusa);
    // Coming back does not bring the registry's patient back either: the search asked for a choice.
    voltar_a_agenda();
    EXPECT_EQ(t.texto("ag_lbl_sel"), QStringLiteral("Paciente selecionado: —"));
    EXPECT_EQ(salvar(), recusa);
    EXPECT_EQ(consultas("cad"), 1u);
    EXPECT_EQ(consultas("odo"), 1u);

    // A listed folder whose name is no clean slug gets the appointment in its own record.
    QDir().mkpath(t.base.em(QStringLiteral("dados_local/pacientes/José (2)")));
    t.app._ag_select_paciente(QStringLiteral("José (2)"));
    EXPECT_EQ(salvar(), salvo);
    EXPECT_TRUE(t.base.existe(QStringLiteral("dados_local/pacientes/José (2)/ficha.json")));
}

TEST(AgendaTela, BuscaESelecaoDoPaciente) {
    Agenda t;
    for (const char* p : {"maria_jose_santos", "Bruno", "jose_maria", "carla"})
        QDir().mkpath(t.base.em(QStringLiteral("dados_local/pacientes/") + QString::fromLatin1(p)));
    t.base.escrever(QStringLiteral("dados_local/pacientes/solto.txt"), "x");
    // Two namesakes, told apart by their birth date.
    t.base.escrever(QStringLiteral("dados_local/pacientes/jose_silva/ficha.json"),
                    R"({"nome": "José Silva", "nascimento": "01/02/1990"})");
    t.base.escrever(QStringLiteral("dados_local/pacientes/jose_silva_2/ficha.json"),
                    R"({"nome": "José Silva", "nascimento": "03/04/2011"})");
    QWidget* lista = t.wid("ag_lista_pacientes");
    QWidget* abrir = t.wid("ag_btn_abrir");
    ASSERT_TRUE(lista && abrir);
    EXPECT_FALSE(abrir->isEnabled());
    t.app.janela()->showNormal();
    t.app.janela()->resize(1180, 1000);
    apoio::esperar(50);

    // Names, not folders: a folder without a record by its title form. A label too long for the
    // column is shortened in the name, never in what tells namesakes apart; it reads whole for
    // a screen reader.
    t.app.ag_buscar_paciente(QStringLiteral("   "));
    QStringList inteiros;
    for (QPushButton* b : AppTeste::filhos(lista)) {
        inteiros << b->accessibleName();
        if (b->accessibleName().contains(QStringLiteral(" — "))) {
            EXPECT_TRUE(b->text().endsWith(b->accessibleName().mid(b->accessibleName().indexOf(QStringLiteral(" — ")))))
                << b->text().toStdString();
        }
    }
    EXPECT_EQ(inteiros,
              (QStringList{QStringLiteral("Bruno"), QStringLiteral("Carla"), QStringLiteral("Jose Maria"),
                           QStringLiteral("José Silva — nasc. 01/02/1990"), QStringLiteral("José Silva — nasc. 03/04/2011"),
                           QStringLiteral("Maria Jose Santos")}));
    // Enter in the search input runs the same search with what was typed.
    t.campo("ag_inp_busca")->setText(QStringLiteral("José Silva"));
    QTest::keyClick(t.campo("ag_inp_busca"), Qt::Key_Return);
    ASSERT_EQ(AppTeste::filhos(lista).size(), 2);

    // The second namesake is the one chosen, and the one shown.
    QTest::mouseClick(AppTeste::filhos(lista).at(1), Qt::LeftButton);
    EXPECT_EQ(t.app._ag_paciente_sel, QStringLiteral("jose_silva_2"));
    EXPECT_EQ(t.texto("ag_lbl_sel"), QStringLiteral("Paciente selecionado: José Silva — nasc. 03/04/2011"));
    EXPECT_TRUE(abrir->isEnabled());
    EXPECT_TRUE(t.wid("ag_btn_abrir_ficha")->isEnabled());

    // A new search chooses nobody; one that finds nobody says so.
    t.app.ag_buscar_paciente(QStringLiteral("carla"));
    EXPECT_EQ(t.texto("ag_lbl_sel"), QStringLiteral("Paciente selecionado: —"));
    EXPECT_TRUE(t.app._ag_paciente_sel.isEmpty());
    EXPECT_FALSE(abrir->isEnabled());
    EXPECT_TRUE(t.alertas().isEmpty());
    t.app.ag_buscar_paciente(QStringLiteral("Xisto"));
    EXPECT_EQ(t.alertas(), QStringList{QStringLiteral("Agenda: Nenhum paciente encontrado para “Xisto”.")});

    t.app._ag_select_paciente(QStringLiteral("carla"));
    t.app.ag_limpar_selecao();
    EXPECT_TRUE(t.app._ag_paciente_sel.isEmpty());
    EXPECT_FALSE(abrir->isEnabled());
    EXPECT_EQ(t.texto("ag_lbl_sel"), QStringLiteral("Paciente selecionado: —"));
}

TEST(AgendaTela, ModalListaPorDataERecusas) {
    Agenda t;
    QWidget* abrir = t.wid("ag_btn_abrir");
    // Tries to open the agenda and expects a refusal. A null slug means that nobody is chosen;
    // otherwise choosing the patient must first enable the button. Each refusal gives one alert,
    // opens no window and leaves the button disabled, so the patient has to be chosen again.
    auto recusa = [&](const char* slug, const char* msg) {
        if (slug) t.app._ag_select_paciente(QString::fromLatin1(slug));
        EXPECT_TRUE(abrir->isEnabled() || !slug);
        t.app.ag_mostrar_agenda();
        EXPECT_EQ(t.alertas(), QStringList{QStringLiteral("Agenda: ") + QString::fromUtf8(msg)}) << (slug ? slug : "-");
        EXPECT_FALSE(abrir->isEnabled());
        EXPECT_FALSE(t.modal());
    };
    recusa(nullptr, "Selecione um paciente antes.");
    recusa("sem_ficha", "Este paciente ainda não possui prontuário.");
    // Looking at the agenda of a patient without a record must not create the folder as a side
    // effect.
    EXPECT_FALSE(t.base.existe(QStringLiteral("dados_local/pacientes/sem_ficha")));
    t.base.escrever(QStringLiteral("dados_local/pacientes/quebrado/ficha.json"), "{");
    recusa("quebrado", "Não foi possível ler o prontuário.");
    // This record is a valid object, so it passes the reading check; the number 5 in place of an
    // appointment only causes trouble while the window is being filled. The error is caught,
    // logged and reported with a general alert.
    t.base.escrever(QStringLiteral("dados_local/pacientes/item_ruim/ficha.json"), R"({"agendamentos": [5]})");
    t.app._ag_select_paciente(QStringLiteral("item_ruim"));
    testing::internal::CaptureStdout();
    t.app.ag_mostrar_agenda();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("[AGENDA] Falha ao abrir modal: "), std::string::npos);
    EXPECT_EQ(t.alertas(), QStringList{QStringLiteral("Agenda: Ocorreu um erro ao abrir a agenda.")});

    // Two appointments of one day keep the order they were saved in, whatever the hours.
    t.app._ag_select_paciente(QStringLiteral("ana"));
    // Saved on purpose with the later day first and, within 5 March, 15:00 before 09:00, so that
    // the order of the file and the order by hour can be told apart in the window.
    for (const char* d : {"10/03/2025|16:00", "05/03/2025|15:00", "05/03/2025|09:00"}) {
        const QStringList p = QString::fromLatin1(d).split(QLatin1Char('|'));
        t.app.ag_salvar_agendamento(p[0], p[1], QString());
    }
    t.alertas();
    // An entry with a date that is not YYYY-MM-DD stays in the file but is not listed.
    QByteArray bruto = t.base.ler(QStringLiteral("dados_local/pacientes/ana/ficha.json"));
    // Changes the one entry of 10 March into a date form that the window does not read, leaving
    // the two entries of 5 March to be listed.
    bruto.replace("\"2025-03-10\"", "\"10/03/2025\"");
    t.base.escrever(QStringLiteral("dados_local/pacientes/ana/ficha.json"), bruto);

    t.app.ag_mostrar_agenda();
    QWidget* m = t.modal();
    ASSERT_TRUE(m);
    EXPECT_EQ(AppTeste::textos<QLabel>(m->findChild<QWidget*>(QStringLiteral("ag_modal_list"))),
              (QStringList{QStringLiteral("05/03/25  15:00"), QStringLiteral("05/03/25  09:00")}));
    // The button stays enabled while the window is open; it is closing the window that disables
    // it, checked after a short wait.
    EXPECT_TRUE(abrir->isEnabled());
    m->close();
    apoio::esperar(5);
    EXPECT_FALSE(abrir->isEnabled());  // the patient is chosen again before the next opening

    // A list that is really a text counts as having no appointments: the window opens with the
    // placeholder line and no error, unlike the list with a bad entry above.
    t.base.escrever(QStringLiteral("dados_local/pacientes/vazio/ficha.json"), R"({"agendamentos": "x"})");
    t.app._ag_select_paciente(QStringLiteral("vazio"));
    t.app.ag_mostrar_agenda();
    ASSERT_TRUE(t.modal());
    EXPECT_EQ(AppTeste::textos<QLabel>(t.modal()->findChild<QWidget*>(QStringLiteral("ag_modal_list"))),
              QStringList{QStringLiteral("(Sem agendamentos para este paciente)")});
    t.modal()->close();
}

TEST(AgendaTela, DiaListaTodosOsPacientesEOMesMarcaOsDias) {
    Agenda t;
    t.app.mudar_tela(QStringLiteral("ambiente_select"));  // built, but out of view
    t.base.escrever(QStringLiteral("dados_local/pacientes/ana/ficha.json"),
                    R"({"nome": "Ana Sá", "agendamentos": [{"data": "2025-03-05", "hora": "14:30", "obs": "limpeza"}]})");
    t.base.escrever(QStringLiteral("dados_local/pacientes/bruno/ficha.json"),
                    R"({"agendamentos": [{"data": "2025-03-05", "hora": "09:00"}, {"data": "2025-03-20", "hora": "10:00"}]})");
    t.mostrar_mes(3, 2025);
    // Out of view nothing is read; the marks come when the screen is shown.
    EXPECT_EQ(t.marca(5).n, 0);
    t.app.mudar_tela(kTela);
    apoio::esperar(5);
    struct {
        int dia;
        int n;
        const char* nome;
        const char* selo;
    } marcas[] = {{5, 2, "Dia 5, 2 agendamentos", "2"}, {20, 1, "Dia 20, 1 agendamento", "1"}, {6, 0, "Dia 6", ""}};
    for (const auto& m : marcas) {
        const auto a = t.marca(m.dia);
        EXPECT_EQ(a.n, m.n) << m.dia;
        EXPECT_EQ(a.nome_acessivel, QString::fromUtf8(m.nome)) << m.dia;
        EXPECT_EQ(a.selo, QString::fromUtf8(m.selo)) << m.dia;
    }

    // A day lists every patient's appointments by time; a row chooses its patient.
    QTest::mouseClick(t.dia(5), Qt::LeftButton);
    EXPECT_EQ(t.texto("ag_lbl_dia"), QStringLiteral("Agenda de 05/03/2025"));
    EXPECT_EQ(t.texto("ag_lbl_contagem_dia"), QStringLiteral("2 agendamentos, nenhum confirmado"));
    EXPECT_EQ(t.linhas_dia(), (QStringList{QStringLiteral("09:00  Bruno"), QStringLiteral("14:30  Ana Sá — limpeza")}));
    QListWidget* l = t.lista_dia();
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(1)).center());
    EXPECT_EQ(t.app._ag_paciente_sel, QStringLiteral("ana"));
    EXPECT_EQ(t.texto("ag_lbl_sel"), QStringLiteral("Paciente selecionado: Ana Sá"));
    EXPECT_TRUE(t.wid("ag_btn_abrir")->isEnabled());
    // The keyboard does the same: Enter on the current row.
    l->setCurrentRow(0);
    QTest::keyClick(l, Qt::Key_Return);
    EXPECT_EQ(t.app._ag_paciente_sel, QStringLiteral("bruno"));

    QTest::mouseClick(t.dia(6), Qt::LeftButton);
    EXPECT_EQ(t.linhas_dia(), QStringList{QStringLiteral("Nenhum agendamento neste dia.")});
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(0)).center());
    EXPECT_EQ(t.app._ag_paciente_sel, QStringLiteral("bruno"));

    // A saved appointment shows at once in the list of its day and on the calendar.
    t.app.ag_salvar_agendamento(QStringLiteral("06/03/2025"), QStringLiteral("08:15"), QStringLiteral("avaliação"));
    t.alertas();
    EXPECT_EQ(t.linhas_dia(), QStringList{QStringLiteral("08:15  Bruno — avaliação")});
    EXPECT_EQ(t.marca(6).selo, QStringLiteral("1"));

    // A record changed elsewhere (the form, another computer) counts when the screen is shown again.
    t.base.escrever(QStringLiteral("dados_local/pacientes/carla/ficha.json"),
                    R"({"nome": "Carla", "agendamentos": [{"data": "2025-03-20", "hora": "11:00"}]})");
    t.app.mudar_tela(QStringLiteral("fichapage"));
    t.app.mudar_tela(kTela);
    apoio::esperar(5);
    EXPECT_EQ(t.marca(20).nome_acessivel, QStringLiteral("Dia 20, 2 agendamentos"));
}

TEST(AgendaTela, HorarioOcupadoPedeConfirmacao) {
    Agenda t;
    // The stored hour lacks its leading zero, while the bookings below type 0930 and 09:30. The
    // clash is found only because both sides are brought to the same form before they are
    // compared.
    t.base.escrever(QStringLiteral("dados_local/pacientes/ana/ficha.json"),
                    R"({"nome": "Ana Sá", "agendamentos": [{"data": "2025-03-05", "hora": "9:30"}]})");
    const QString bruno = QStringLiteral("dados_local/pacientes/bruno/ficha.json");
    t.app._ag_select_paciente(QStringLiteral("bruno"));

    // "Cancelar" books nothing and says nothing more.
    testing::internal::CaptureStdout();
    // The call returns with the question still open, so the save is not finished here: the answer
    // given later decides whether anything is written.
    t.app.ag_salvar_agendamento(QStringLiteral("5/3/2025"), QStringLiteral("0930"), QString());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("[AGENDA] Horário ocupado: 05/03/2025 09:30 (Ana Sá)"),
              std::string::npos);
    ASSERT_TRUE(t.conflito());
    EXPECT_EQ(t.conflito()->findChild<QLabel*>(QStringLiteral("ag_conflito_msg"))->text(),
              QStringLiteral("Já existe agendamento em 05/03/2025 às 09:30 para Ana Sá.\nDeseja agendar mesmo assim?"));
    EXPECT_TRUE(t.alertas().isEmpty());
    t.responder_conflito("ag_btn_cancelar_conflito");
    EXPECT_FALSE(t.conflito());
    EXPECT_TRUE(t.alertas().isEmpty());
    // Bruno had no record before, so its absence shows that the cancelled save wrote nothing.
    EXPECT_FALSE(t.base.existe(bruno));

    // "Agendar mesmo assim" books it as a save without a clash does.
    t.app.ag_salvar_agendamento(QStringLiteral("05/03/2025"), QStringLiteral("09:30"), QStringLiteral("retorno"));
    // The booking goes on with the values given when the save was asked for, which is why the note
    // is found in the record afterwards.
    t.responder_conflito("ag_btn_agendar_mesmo_assim");
    EXPECT_EQ(t.alertas(), QStringList{QStringLiteral("Agenda: Agendamento salvo no prontuário do paciente.")});
    const auto f = core::ler_objeto_json(t.base.em(bruno));
    ASSERT_TRUE(f);
    EXPECT_EQ((*f)["agendamentos"][0]["hora"], "09:30");
    EXPECT_EQ((*f)["agendamentos"][0]["obs"], "retorno");

    // The same patient at a time of their own is warned too; every holder is named once.
    t.app._ag_select_paciente(QStringLiteral("ana"));
    // Both patients now hold 09:30 on this day. Ana is warned about her own appointment as well,
    // and the message joins the names with "e".
    t.app.ag_salvar_agendamento(QStringLiteral("05/03/2025"), QStringLiteral("09:30"), QString());
    ASSERT_TRUE(t.conflito());
    EXPECT_TRUE(t.conflito()->findChild<QLabel*>(QStringLiteral("ag_conflito_msg"))->text().contains(QStringLiteral("para Ana Sá e Bruno.")));
    // Escape is "Cancelar".
    QTest::keyClick(t.conflito(), Qt::Key_Escape);
    // The key goes straight to the dialog and not through responder_conflito, so the same wait is
    // needed here before checking that nothing was saved.
    apoio::esperar(300);
    EXPECT_FALSE(t.conflito());
    EXPECT_EQ(core::ler_objeto_json(t.base.em(QStringLiteral("dados_local/pacientes/ana/ficha.json")))->at("agendamentos").size(), 1u);

    // Another day or time: no question.
    t.app.ag_salvar_agendamento(QStringLiteral("05/03/2025"), QStringLiteral("09:31"), QString());
    // Times clash only when they are equal to the minute; appointments have no length, so 09:31 is
    // free next to 09:30.
    EXPECT_FALSE(t.conflito());
    EXPECT_EQ(t.alertas(), QStringList{QStringLiteral("Agenda: Agendamento salvo no prontuário do paciente.")});
}

// "Limpar seleção" leaves nobody to book for; an hour or minute out of range is refused.
TEST(AgendaTela, SemPacienteDepoisDeLimparEHoraForaDoIntervalo) {
    Agenda t;
    // Both fallback slots are filled so that they could receive the booking. Clearing the
    // selection has to block them: it is a decision that nobody is chosen, unlike a screen where
    // no choice was ever made, which falls back to them.
    t.app._cad_paciente_sel = QStringLiteral("cad");
    t.app._odo_paciente_atual = QStringLiteral("odo");
    t.app._ag_select_paciente(QStringLiteral("ana"));
    QTest::mouseClick(t.app.w<QPushButton>(kTela, QStringLiteral("ag_btn_limpar_sel")), Qt::LeftButton);
    EXPECT_EQ(t.texto("ag_lbl_sel"), QStringLiteral("Paciente selecionado: —"));
    t.app.ag_salvar_agendamento(QStringLiteral("05/03/2025"), QStringLiteral("09:00"), QString());
    EXPECT_EQ(t.alertas(), QStringList{QStringLiteral("Agenda: Selecione um paciente antes.")});
    // Checks every place the refused booking could have gone to, including the folder used when no
    // patient is known.
    for (const char* p : {"ana", "cad", "odo", "sem_nome"})
        EXPECT_FALSE(t.base.existe(QStringLiteral("dados_local/pacientes/%1/ficha.json").arg(QString::fromLatin1(p)))) << p;

    // Choosing a patient again books for them, through the layout's inputs and button.
    t.app._ag_select_paciente(QStringLiteral("ana"));
    QLineEdit* hh = t.campo("ag_inp_hh");
    QLineEdit* mm = t.campo("ag_inp_mm");
    // Fills the inputs and saves through the button, returning the alerts of that one attempt. The
    // loss of focus is called by hand because setText does not move the focus.
    auto salvar = [&](const char* h, const char* m) {
        t.campo("ag_inp_data")->setText(QStringLiteral("05/03/2025"));
        hh->setText(QString::fromLatin1(h));
        mm->setText(QString::fromLatin1(m));
        // The button takes the focus from the inputs, as a mouse click does.
        t.app.ag_on_time_focus(hh, false);
        t.app.ag_on_time_focus(mm, false);
        QTest::mouseClick(t.app.w<QPushButton>(kTela, QStringLiteral("ag_btn_salvar")), Qt::LeftButton);
        return t.alertas();
    };
    const QString fora = QStringLiteral("Agenda: Hora fora do intervalo válido (00:00 a 23:59).");
    // The hour and the minute are each checked: 24:00 fails on the hour alone and 10:60 on the
    // minute alone. In the last row the inputs are padded to 09 and 05 before the button reads
    // them, so the time saved is 09:05.
    struct {
        const char* h;
        const char* m;
        QString alerta;
    } casos[] = {
        {"25", "70", fora},
        {"24", "00", fora},
        {"10", "60", fora},
        {"9", "5", QStringLiteral("Agenda: Agendamento salvo no prontuário do paciente.")},
    };
    for (const auto& c : casos) EXPECT_EQ(salvar(c.h, c.m), QStringList{c.alerta}) << c.h << ":" << c.m;
    const auto f = core::ler_objeto_json(t.base.em(QStringLiteral("dados_local/pacientes/ana/ficha.json")));
    ASSERT_TRUE(f);
    // One entry after four attempts: the three refused times left nothing in the record.
    ASSERT_EQ((*f)["agendamentos"].size(), 1u);
    EXPECT_EQ((*f)["agendamentos"][0]["hora"], "09:05");
    // While typed, a value out of range is shown as wrong.
    hh->setText(QStringLiteral("25"));
    EXPECT_TRUE(hh->property("fora_do_intervalo").toBool());
    // The minute still holds 05 from the last save. The label repeats the time as typed even when
    // it is out of range, and the property on the input marks it as wrong.
    EXPECT_EQ(t.texto("ag_lbl_hora"), QStringLiteral("25:05"));
    hh->setText(QStringLiteral("23"));
    EXPECT_FALSE(hh->property("fora_do_intervalo").toBool());
}

TEST(AgendaTela, AberturaMostraHojeEODiaClicadoFicaMarcado) {
    // The plain base fixture is used because Agenda opens the screen in its constructor. Here the
    // records have to be on disk before the first opening, which is what this test looks at.
    AppTeste a;
    const QDate hoje = QDate::currentDate();
    a.base.escrever(QStringLiteral("dados_local/pacientes/ana/ficha.json"),
                    QStringLiteral(R"({"nome": "Ana Sá", "agendamentos": [{"data": "%1", "hora": "08:00"}]})")
                        .arg(hoje.toString(Qt::ISODate))
                        .toUtf8());
    // A name that is not text counts as absent: the folder's title form is shown.
    a.base.escrever(QStringLiteral("dados_local/pacientes/beto_lima/ficha.json"),
                    QStringLiteral(R"({"nome": 123, "agendamentos": [{"data": "%1", "hora": "09:00"}]})")
                        .arg(hoje.toString(Qt::ISODate))
                        .toUtf8());
    a.app.mudar_tela(kTela);
    apoio::esperar(5);
    auto* lista = a.app.w<QListWidget>(kTela, QStringLiteral("ag_lista_dia"));
    ASSERT_TRUE(lista);
    ASSERT_EQ(lista->count(), 2);
    EXPECT_EQ(lista->item(0)->text(), QStringLiteral("08:00  Ana Sá"));
    EXPECT_EQ(lista->item(1)->text(), QStringLiteral("09:00  Beto Lima"));
    EXPECT_EQ(a.app.w<QLabel>(kTela, QStringLiteral("ag_lbl_dia"))->text(),
              QStringLiteral("Agenda de %1").arg(hoje.toString(QStringLiteral("dd/MM/yyyy"))));

    // Looks the button up at each call, since changing the month replaces the buttons.
    auto botao = [&](int d) { return a.app.w<QPushButton>(kTela, QStringLiteral("ag_dia_%1").arg(d)); };
    EXPECT_TRUE(botao(hoje.day())->property("escolhido").toBool());
    // Another day of the current month that is not today: day 2 on the first of the month,
    // otherwise day 1. Both exist in every month.
    const int outro = hoje.day() == 1 ? 2 : 1;
    EXPECT_FALSE(botao(outro)->property("escolhido").toBool());
    QTest::mouseClick(botao(outro), Qt::LeftButton);
    EXPECT_TRUE(botao(outro)->property("escolhido").toBool());
    EXPECT_EQ(apoio::descricao_acessivel(botao(outro)), QStringLiteral("Dia escolhido"));
    // Being chosen and being today are separate properties. The click moves the first to the other
    // button, while today keeps the second.
    EXPECT_FALSE(botao(hoje.day())->property("escolhido").toBool());
    EXPECT_TRUE(botao(hoje.day())->property("hoje").toBool());
    // The mark follows the month shown: another month has none until one of its days is clicked.
    a.app.ag_mudar_mes(1);
    // Stops at 28 because that is the shortest month, so each button looked up exists whichever
    // month comes next.
    for (int d = 1; d <= 28; ++d) EXPECT_FALSE(botao(d)->property("escolhido").toBool()) << d;
}

TEST(AgendaTela, LeitorDeTelaNaLinhaEscolheOPaciente) {
    Agenda t;
    t.base.escrever(QStringLiteral("dados_local/pacientes/ana/ficha.json"),
                    R"({"nome": "Ana Sá", "agendamentos": [{"data": "2025-03-05", "hora": "14:30"}]})");
    t.mostrar_mes(3, 2025);
    QTest::mouseClick(t.dia(5), Qt::LeftButton);
    ASSERT_EQ(t.linhas_dia(), QStringList{QStringLiteral("14:30  Ana Sá")});
    QAccessibleInterface* li = QAccessible::queryAccessibleInterface(t.lista_dia());
    ASSERT_TRUE(li);
    QAccessibleInterface* linha = nullptr;
    for (int i = 0; i < li->childCount(); ++i) {
        QAccessibleInterface* c = li->child(i);
        if (c && c->text(QAccessible::Name) == QStringLiteral("14:30  Ana Sá")) linha = c;
    }
    ASSERT_TRUE(linha);
    ASSERT_TRUE(linha->actionInterface());
    const QStringList acoes = linha->actionInterface()->actionNames();
    ASSERT_FALSE(acoes.isEmpty());
    linha->actionInterface()->doAction(acoes.first());
    EXPECT_EQ(t.app._ag_paciente_sel, QStringLiteral("ana"));
    EXPECT_EQ(t.texto("ag_lbl_sel"), QStringLiteral("Paciente selecionado: Ana Sá"));
    EXPECT_TRUE(t.wid("ag_btn_remarcar")->isEnabled());
}

TEST(AgendaTela, CancelarERemarcarUmAgendamentoDoDia) {
    Agenda t;
    const QString ana = QStringLiteral("dados_local/pacientes/ana/ficha.json");
    t.base.escrever(ana, R"({"nome": "Ana Sá", "agendamentos": [
        {"data": "2025-03-05", "hora": "09:00", "obs": "limpeza", "criado_em": "2025-03-01T10:00:00"},
        {"data": "2025-03-05", "hora": "14:30", "obs": "", "criado_em": "2025-03-01T10:05:00"}]})");
    t.base.escrever(QStringLiteral("dados_local/pacientes/bruno/ficha.json"),
                    R"({"nome": "Bruno", "agendamentos": [{"data": "2025-03-06", "hora": "10:00"}]})");
    t.mostrar_mes(3, 2025);
    QTest::mouseClick(t.dia(5), Qt::LeftButton);
    ASSERT_EQ(t.linhas_dia(), (QStringList{QStringLiteral("09:00  Ana Sá — limpeza"), QStringLiteral("14:30  Ana Sá")}));
    auto* cancelar = t.app.w<QPushButton>(kTela, QStringLiteral("ag_btn_cancelar_consulta"));
    auto* remarcar = t.app.w<QPushButton>(kTela, QStringLiteral("ag_btn_remarcar"));
    ASSERT_TRUE(cancelar && remarcar);
    EXPECT_FALSE(cancelar->isEnabled());
    EXPECT_FALSE(remarcar->isEnabled());
    QListWidget* l = t.lista_dia();
    auto escolher_linha = [&](int i) {
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(i)).center());
    };
    auto janela = [](const char* nome) -> QWidget* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(nome) && w->isVisible()) return w;
        return nullptr;
    };
    auto itens = [&] { return core::ler_objeto_json(t.base.em(ana))->at("agendamentos"); };

    // Cancelling asks first; "Manter" keeps it.
    escolher_linha(0);
    EXPECT_TRUE(cancelar->isEnabled());
    cancelar->click();
    QWidget* pergunta = janela("ag_popup_cancelar");
    ASSERT_TRUE(pergunta);
    EXPECT_EQ(pergunta->findChild<QLabel*>(QStringLiteral("escolha_msg"))->text(),
              QStringLiteral("Cancelar o agendamento de Ana Sá em 05/03/2025 às 09:00?"));
    QTest::mouseClick(pergunta->findChild<QPushButton*>(QStringLiteral("btn_escolha_1")), Qt::LeftButton);
    apoio::esperar(300);
    EXPECT_EQ(itens().size(), 2u);
    EXPECT_TRUE(t.alertas().isEmpty());

    escolher_linha(0);
    cancelar->click();
    testing::internal::CaptureStdout();
    QTest::mouseClick(janela("ag_popup_cancelar")->findChild<QPushButton*>(QStringLiteral("btn_escolha_2")), Qt::LeftButton);
    apoio::esperar(300);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("[AGENDA] Cancelado (ana): "), std::string::npos);
    EXPECT_EQ(t.alertas(), QStringList{QStringLiteral("Agenda: Agendamento cancelado.")});
    ASSERT_EQ(itens().size(), 1u);
    EXPECT_EQ(itens()[0]["hora"], "14:30");
    EXPECT_EQ(t.linhas_dia(), QStringList{QStringLiteral("14:30  Ana Sá")});
    EXPECT_EQ(t.marca(5).n, 1);

    // Moving: the new date and time pass the checks of a booking, and a taken time asks.
    escolher_linha(0);
    remarcar->click();
    QWidget* d = janela("ag_popup_remarcar");
    ASSERT_TRUE(d);
    auto* data = d->findChild<QLineEdit*>(QStringLiteral("ag_remarcar_data"));
    auto* hora = d->findChild<QLineEdit*>(QStringLiteral("ag_remarcar_hora"));
    EXPECT_EQ(data->text(), QStringLiteral("05/03/2025"));
    EXPECT_EQ(hora->text(), QStringLiteral("14:30"));
    hora->setText(QStringLiteral("25:00"));
    d->findChild<QPushButton*>(QStringLiteral("ag_btn_remarcar_ok"))->click();
    EXPECT_EQ(t.alertas(), QStringList{QStringLiteral("Agenda: Hora fora do intervalo válido (00:00 a 23:59).")});
    ASSERT_EQ(janela("ag_popup_remarcar"), d);  // still open to correct
    data->setText(QStringLiteral("06/03/2025"));
    hora->setText(QStringLiteral("10h00"));
    d->findChild<QPushButton*>(QStringLiteral("ag_btn_remarcar_ok"))->click();
    apoio::esperar(50);
    ASSERT_TRUE(t.conflito());
    EXPECT_TRUE(t.conflito()->findChild<QLabel*>(QStringLiteral("ag_conflito_msg"))->text().contains(QStringLiteral("para Bruno.")));
    testing::internal::CaptureStdout();
    t.responder_conflito("ag_btn_agendar_mesmo_assim");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("[AGENDA] Remarcado (ana): "), std::string::npos);
    EXPECT_EQ(t.alertas(), QStringList{QStringLiteral("Agenda: Agendamento remarcado para 06/03/2025 às 10:00.")});
    ASSERT_EQ(itens().size(), 1u);
    EXPECT_EQ(itens()[0]["data"], "2025-03-06");
    EXPECT_EQ(itens()[0]["hora"], "10:00");
    EXPECT_EQ(itens()[0]["criado_em"], "2025-03-01T10:05:00");
    // The list follows the appointment to its new day.
    EXPECT_EQ(t.app.agenda()._dia_lista, QDate(2025, 3, 6));
    EXPECT_EQ(t.linhas_dia(), (QStringList{QStringLiteral("10:00  Ana Sá"), QStringLiteral("10:00  Bruno")}));
    EXPECT_TRUE(t.dia(6)->property("escolhido").toBool());

    // An appointment changed elsewhere meanwhile is not found again: nothing is written.
    escolher_linha(0);
    const QByteArray antes = QByteArrayLiteral(R"({"nome": "Ana Sá", "agendamentos": []})");
    t.base.escrever(ana, antes);
    cancelar->click();
    QTest::mouseClick(janela("ag_popup_cancelar")->findChild<QPushButton*>(QStringLiteral("btn_escolha_2")), Qt::LeftButton);
    apoio::esperar(300);
    const QStringList a = t.alertas();
    ASSERT_EQ(a.size(), 1);
    EXPECT_TRUE(a[0].startsWith(QStringLiteral("Agenda: Este agendamento não está mais no prontuário"))) << a[0].toStdString();
    EXPECT_EQ(t.base.ler(ana), antes);
    EXPECT_EQ(t.linhas_dia(), QStringList{QStringLiteral("10:00  Bruno")});
}

}  // namespace

namespace {

// A long name and a long alert line are shortened where they stand; they never take width
// from the calendar (it was squeezed to about 290 px, its weekday names running together).
TEST(AgendaTela, NomeEAlertasLongosNaoApertamOCalendario) {
    Agenda t;
    t.base.escrever(QStringLiteral("dados_local/pacientes/maria/ficha.json"),
                    R"({"nome": "Maria Aparecida dos Santos Oliveira de Albuquerque Cavalcanti",
                        "anamnese": {"perguntas": {"alergia_medicamentos": {"resposta": true, "obs": "penicilina, dipirona e ibuprofeno"},
                                                   "alergia_latex": {"resposta": true}, "gestante": {"resposta": true}}}})");
    t.app.janela()->showNormal();
    t.app.janela()->resize(1180, 760);
    apoio::esperar(100);
    QWidget* calendario = t.wid("ag_cartao_cal");
    ASSERT_TRUE(calendario);
    const int antes = calendario->width();
    t.app._ag_select_paciente(QStringLiteral("maria"));
    apoio::esperar(100);
    EXPECT_TRUE(t.texto("ag_lbl_sel").endsWith(QStringLiteral("Cavalcanti")));
    EXPECT_EQ(calendario->width(), antes);
    EXPECT_GE(calendario->width(), 380);
}

}  // namespace
