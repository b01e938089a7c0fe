// A reception day: first start, registering patients, booking appointments, searching the
// registry, the clinic's settings and logo, and a restart that finds everything as it was.

#include "apoio_e2e.h"

#include <QCheckBox>
#include <QDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QImage>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>

namespace {

using e2e::janela_visivel;
using e2e::textos_da_lista;

// One row of form input. The rows are filled by position, so the order of the fields matters, and
// the text is UTF-8, hence fromUtf8() where it is typed.
struct Paciente {
    const char* nome;
    const char* cpf;
    const char* telefone;
    const char* email;
    const char* endereco;
    const char* nascimento;
};

// The visible list button whose text is `texto`, under `lista`.
QPushButton* botao_da_lista(QWidget* lista, const QString& texto) {
    // A missing list gives null just as a missing button does, so the caller cannot tell the two
    // apart.
    if (!lista) return nullptr;
    for (QPushButton* b : lista->findChildren<QPushButton*>()) {
        if (b->isVisible() && b->text() == texto) return b;
    }
    return nullptr;
}

// The steps build on each other and share one data folder: José, saved in step 2, is booked in
// step 3, found by CPF in step 4 and compared with his earlier record after the restart in step 6.
// Moving or dropping a step changes what the later ones find.
TEST(DiaDaRecepcao, DoPrimeiroInicioAoReinicio) {
    e2e::Programa p(QStringLiteral("recepcao"));
    // The clinic's logo waits in the user's pictures folder, where the chooser starts.
    QTemporaryDir casa;
    // QImage::save() does not create folders, so this one must exist first.
    QDir().mkpath(QDir(casa.path()).filePath(QStringLiteral("Pictures")));
    {
        QImage logo(320, 200, QImage::Format_ARGB32);
        // A new QImage holds uninitialised pixels; the fill gives each one a value before the text
        // is drawn.
        logo.fill(QColor(13, 140, 255));
        QPainter pintor(&logo);
        pintor.setPen(Qt::white);
        pintor.setFont(QFont(QStringLiteral("DejaVu Sans"), 40, QFont::Bold));
        pintor.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("Sorriso"));
        // Painting has to end before the image is saved.
        pintor.end();
        ASSERT_TRUE(logo.save(QDir(casa.path()).filePath(QStringLiteral("Pictures/logo_clinica.png"))));
    }
    // Qt takes the home folder from HOME on Unix, so it is set before the program starts. `casa`
    // deletes its folder when destroyed and therefore has to live until the logo has been chosen.
    qputenv("HOME", casa.path().toLocal8Bit());
    MainApp& app = p.iniciar();

    // 1. First start: the environment question, with "remember" on.
    EXPECT_EQ(app.tela_atual(), QStringLiteral("ambiente_select"));
    auto* lembrar = p.widget<QCheckBox>(QStringLiteral("ambiente_select"), QStringLiteral("chk_lembrar"));
    ASSERT_NE(lembrar, nullptr);
    // The test stores no preferences before this start, so this is the box's default state.
    EXPECT_TRUE(lembrar->isChecked());
    p.capturar(QStringLiteral("01_escolha_de_ambiente"));
    p.clicar(QStringLiteral("ambiente_select"), QStringLiteral("btn_recepcao"));
    EXPECT_EQ(app.tela_atual(), QStringLiteral("fichapage"));
    // The restart in step 6 depends on this stored choice to open the form instead of the
    // question.
    EXPECT_TRUE(p.ler(QStringLiteral("dados_local/config/app_prefs.json")).contains(QStringLiteral("\"ambiente\": \"recepcao\"")));

    // 2. Three patients from the form; the third is the second again, typed anew: the form
    // offers his record, opens it under what was typed, and the save updates it.
    const Paciente pacientes[] = {
        {"Ana Beatriz Conceição", "529.982.247-25", "(11) 98888-1111", "ana@exemplo.com", "Rua das Flores, 10", "01/02/1990"},
        {"José da Silva", "111.444.777-35", "(11) 97777-2222", "jose@exemplo.com", "Av. Brasil, 200", "15/08/1975"},
        {"JOSE DA SILVA", "111.444.777-35", "(11) 96666-3333", "jose.silva@exemplo.com", "Av. Brasil, 200", "15/08/1975"},
    };
    int i = 0;
    for (const Paciente& pac : pacientes) {
        const QString tela = QStringLiteral("fichapage");
        p.digitar(tela, QStringLiteral("inp_nome"), QString::fromUtf8(pac.nome));
        p.digitar(tela, QStringLiteral("inp_cpf"), QString::fromUtf8(pac.cpf));
        p.digitar(tela, QStringLiteral("inp_telefone"), QString::fromUtf8(pac.telefone));
        p.digitar(tela, QStringLiteral("inp_email"), QString::fromUtf8(pac.email));
        p.digitar(tela, QStringLiteral("inp_endereco"), QString::fromUtf8(pac.endereco));
        p.digitar(tela, QStringLiteral("inp_nascimento"), QString::fromUtf8(pac.nascimento));
        // `i` goes up here, so from this line on it is the number of the current patient, 1 to 3,
        // and the test for 3 below means the last row.
        p.capturar(QStringLiteral("02_ficha_%1").arg(++i));
        p.clicar(tela, QStringLiteral("btn_salvar_ficha"));
        if (i == 3) {
            // The question comes up although "JOSE DA SILVA" differs from the stored "José da
            // Silva" in case and accent.
            QWidget* pergunta = janela_visivel(QStringLiteral("ficha_popup_homonimo"));
            ASSERT_NE(pergunta, nullptr);
            p.capturar(QStringLiteral("02_ficha_homonimo"));
            // The first choice is the existing record; taking the second here would be the way to
            // keep a separate patient.
            p.clicar(pergunta->findChild<QWidget*>(QStringLiteral("btn_escolha_1")));
            ASSERT_TRUE(p.esperar_ate([] { return !janela_visivel(QStringLiteral("ficha_popup_homonimo")); }, 2000));
            // Choosing the record does not save it, so the button is clicked again once the
            // question has gone; the success message checked below belongs to this second save.
            p.clicar(tela, QStringLiteral("btn_salvar_ficha"));
        }
        EXPECT_TRUE(p.texto_popup().contains(QStringLiteral("Paciente salvo com sucesso"))) << p.texto_popup().toStdString();
        p.capturar(QStringLiteral("03_ficha_salva_%1").arg(i));
        p.fechar_popup();
        // Each patient starts from an empty form; otherwise values of the one before could remain.
        p.clicar(tela, QStringLiteral("btn_limpar_ficha"));
    }
    EXPECT_TRUE(p.base().existe(QStringLiteral("dados_local/pacientes/ana_beatriz_conceicao/ficha.json")));
    const QString jose = p.ler(QStringLiteral("dados_local/pacientes/jose_da_silva/ficha.json"));
    // The record keeps its folder, jose_da_silva, while the name and telephone inside it become
    // those of the third row.
    EXPECT_TRUE(jose.contains(QStringLiteral("\"nome\": \"JOSE DA SILVA\""))) << jose.toStdString();
    EXPECT_TRUE(jose.contains(QStringLiteral("(11) 96666-3333")));
    // Three saves but two folders: a third folder would mean José had been stored as a new
    // patient.
    EXPECT_EQ(QDir(p.base().em(QStringLiteral("dados_local/pacientes"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);

    // 3. Two appointments for José, the later one booked first.
    const QString ag = QStringLiteral("agendapage");
    p.clicar(QStringLiteral("menupage"), QStringLiteral("btn_menu_agenda"));
    EXPECT_EQ(app.tela_atual(), ag);
    p.digitar(ag, QStringLiteral("ag_inp_busca"), QStringLiteral("jose"));
    p.clicar(ag, QStringLiteral("ag_btn_buscar"));
    QWidget* lista_ag = p.widget(ag, QStringLiteral("ag_lista_pacientes"));
    // Lower-case "jose" finds the upper-case name, and comparing the whole list shows that Ana is
    // left out.
    EXPECT_EQ(textos_da_lista(lista_ag), QStringList{QStringLiteral("JOSE DA SILVA")});
    p.clicar(botao_da_lista(lista_ag, QStringLiteral("JOSE DA SILVA")));
    // The selection is held as the patient's folder name, not as the name on the button.
    EXPECT_EQ(app._ag_paciente_sel, QStringLiteral("jose_da_silva"));
    // In next month both day 5 and day 20 are still ahead, whatever today's date is.
    p.clicar(ag, QStringLiteral("ag_btn_mes_prox"));
    // Day 20 is booked before day 5, so a list kept in order of entry would put 14:30 first and
    // fail the order check on the patient's agenda below.
    const struct {
        const char* dia;
        const char* hh;
        const char* mm;
        const char* obs;
    } consultas[] = {{"ag_dia_20", "14", "30", "Limpeza e avaliação"}, {"ag_dia_5", "9", "0", "Retorno"}};
    int n = 0;
    for (const auto& c : consultas) {
        p.clicar(ag, QString::fromLatin1(c.dia));
        p.digitar(ag, QStringLiteral("ag_inp_hh"), QString::fromLatin1(c.hh));
        p.digitar(ag, QStringLiteral("ag_inp_mm"), QString::fromLatin1(c.mm));
        p.digitar(ag, QStringLiteral("ag_inp_obs"), QString::fromUtf8(c.obs));
        p.capturar(QStringLiteral("04_agenda_%1").arg(++n));
        p.clicar(ag, QStringLiteral("ag_btn_salvar"));
        EXPECT_TRUE(p.texto_popup().contains(QStringLiteral("Agendamento salvo no prontuário do paciente.")))
            << p.texto_popup().toStdString();
        p.fechar_popup();
    }
    // The day view: every patient's appointments of the clicked day; the month marks its days.
    QListWidget* lista_dia = p.widget<QListWidget>(ag, QStringLiteral("ag_lista_dia"));
    // Reads the day list afresh on each call, so it can be used again after the next booking. A
    // missing list gives no lines, which fails the comparison instead of crashing.
    auto linhas_dia = [&] {
        QStringList t;
        for (int k = 0; lista_dia && k < lista_dia->count(); ++k) t << lista_dia->item(k)->text();
        return t;
    };
    // The last booking was on day 5, so day 20 has to be clicked to show its own appointments;
    // "Retorno" must not be among them.
    p.clicar(ag, QStringLiteral("ag_dia_20"));
    EXPECT_EQ(linhas_dia(), QStringList{QStringLiteral("14:30  JOSE DA SILVA — Limpeza e avaliação")});
    // The count is part of the day's accessible name, singular for 1 here and plural for 2 further
    // down.
    EXPECT_EQ(p.widget(ag, QStringLiteral("ag_dia_20"))->accessibleName(), QStringLiteral("Dia 20, 1 agendamento"));
    p.capturar(QStringLiteral("04b_agenda_dia"));

    // A second patient at José's time: the warning names him; booked only when confirmed.
    p.widget<QLineEdit>(ag, QStringLiteral("ag_inp_busca"))->clear();
    p.digitar(ag, QStringLiteral("ag_inp_busca"), QStringLiteral("ana"));
    p.clicar(ag, QStringLiteral("ag_btn_buscar"));
    p.clicar(botao_da_lista(lista_ag, QStringLiteral("Ana Beatriz Conceição")));
    p.clicar(ag, QStringLiteral("ag_dia_20"));
    p.digitar(ag, QStringLiteral("ag_inp_hh"), QStringLiteral("14"));
    p.digitar(ag, QStringLiteral("ag_inp_mm"), QStringLiteral("30"));
    p.digitar(ag, QStringLiteral("ag_inp_obs"), QStringLiteral("Avaliação"));
    p.clicar(ag, QStringLiteral("ag_btn_salvar"));
    // The warning takes the place of the saved message; nothing is confirmed until its button is
    // clicked.
    QWidget* aviso = janela_visivel(QStringLiteral("ag_popup_conflito"));
    ASSERT_NE(aviso, nullptr);
    EXPECT_TRUE(aviso->findChild<QLabel*>(QStringLiteral("ag_conflito_msg"))->text().contains(QStringLiteral("às 14:30 para JOSE DA SILVA")));
    p.capturar(QStringLiteral("04c_horario_ocupado"));
    p.clicar(aviso->findChild<QWidget*>(QStringLiteral("ag_btn_agendar_mesmo_assim")));
    // The saved message comes after the warning is answered, so it is waited for.
    ASSERT_TRUE(p.esperar_ate([&] { return p.popup_aberto() != nullptr; }, 2000));
    EXPECT_TRUE(p.texto_popup().contains(QStringLiteral("Agendamento salvo no prontuário do paciente.")));
    p.fechar_popup();
    EXPECT_TRUE(p.ler(QStringLiteral("dados_local/pacientes/ana_beatriz_conceicao/ficha.json")).contains(QStringLiteral("\"hora\": \"14:30\"")));
    // The day was not clicked again, so the booking itself refreshed the list. At equal times Ana
    // stands before José although he was booked first, so entry order does not decide.
    EXPECT_EQ(linhas_dia(), (QStringList{QStringLiteral("14:30  Ana Beatriz Conceição — Avaliação"),
                                         QStringLiteral("14:30  JOSE DA SILVA — Limpeza e avaliação")}));
    EXPECT_EQ(p.widget(ag, QStringLiteral("ag_dia_20"))->accessibleName(), QStringLiteral("Dia 20, 2 agendamentos"));
    // Choosing José's row makes him the agenda's patient again.
    lista_dia->setCurrentRow(1);
    // Rows count from 0, so row 1 is José. Setting the current row only highlights it; the Return
    // key makes the choice, and until then the agenda's patient is Ana.
    p.tecla(lista_dia, Qt::Key_Return);
    EXPECT_EQ(app._ag_paciente_sel, QStringLiteral("jose_da_silva"));
    p.capturar(QStringLiteral("04d_agenda_dia_dois"));
    // At the window's smallest size the agenda and its day list still fit.
    app.janela()->showNormal();
    app.janela()->resize(960, 620);
    // Resizing and laying out need the event loop, so the sizes are read after a pause.
    apoio::esperar(300);
    EXPECT_TRUE(lista_dia->isVisible());
    // A list can be visible and still be squeezed to almost nothing, hence a least height in
    // pixels.
    EXPECT_GE(lista_dia->height(), 60);
    p.capturar(QStringLiteral("04e_agenda_tamanho_minimo"));
    app.janela()->showMaximized();
    apoio::esperar(300);

    // Taken after José's last change and compared in full after the restart, so a step added below
    // must not alter his record.
    const QString jose_agendado = p.ler(QStringLiteral("dados_local/pacientes/jose_da_silva/ficha.json"));
    EXPECT_TRUE(jose_agendado.contains(QStringLiteral("Limpeza e avaliação"))) << jose_agendado.toStdString();
    // "9" and "0" were typed; the stored time is padded to "09:00".
    EXPECT_TRUE(jose_agendado.contains(QStringLiteral("\"hora\": \"09:00\""))) << jose_agendado.toStdString();
    EXPECT_TRUE(jose_agendado.contains(QStringLiteral("(11) 96666-3333"))) << "the form's keys stay";

    // The agenda of the patient lists both, by date.
    p.widget<QLineEdit>(ag, QStringLiteral("ag_inp_busca"))->clear();
    // The last search, "ana", left José out of the list; searching with an empty box brings him
    // back.
    p.clicar(ag, QStringLiteral("ag_btn_buscar"));
    p.clicar(botao_da_lista(lista_ag, QStringLiteral("JOSE DA SILVA")));
    p.clicar(ag, QStringLiteral("ag_btn_abrir"));
    QWidget* modal = janela_visivel(QStringLiteral("AgendaModal"));
    ASSERT_NE(modal, nullptr);
    QStringList linhas;
    // Picks the date and time labels out of all those in the window: two-digit day, month and
    // year, spaces, then the time. The anchors leave out headings and notes such as "Retorno".
    const QRegularExpression data_hora(QStringLiteral("^\\d{2}/\\d{2}/\\d{2}\\s+\\d{2}:\\d{2}$"));
    for (QLabel* l : modal->findChildren<QLabel*>()) {
        if (data_hora.match(l->text()).hasMatch()) linhas << l->text();
    }
    // Must stop the test when it fails, since both entries are indexed next.
    ASSERT_EQ(linhas.size(), 2) << linhas.join(QLatin1Char('|')).toStdString();
    // findChildren() follows the object tree, not positions on screen, so the order checked is
    // that of the labels in the tree: day 5 at 09:00, then day 20 at 14:30.
    EXPECT_TRUE(linhas[0].endsWith(QStringLiteral("09:00"))) << linhas.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(linhas[1].endsWith(QStringLiteral("14:30")));
    p.capturar(QStringLiteral("05_agenda_do_paciente"));
    p.clicar(modal->findChild<QWidget*>(QStringLiteral("ag_modal_fechar")));

    // 4. The registry by part of the name and by CPF.
    const QString cad = QStringLiteral("cadastrospage");
    p.clicar(QStringLiteral("menupage"), QStringLiteral("btn_menu_cadastros_rec"));
    EXPECT_EQ(app.tela_atual(), cad);
    p.digitar(cad, QStringLiteral("inp_nome_busca"), QStringLiteral("Conceição"));
    p.clicar(cad, QStringLiteral("btn_buscar"));
    QWidget* lista_cad = p.widget(cad, QStringLiteral("lista_pacientes"));
    EXPECT_EQ(textos_da_lista(lista_cad), QStringList{QStringLiteral("Ana Beatriz Conceição")});
    p.capturar(QStringLiteral("06_cadastros_nome"));
    // The box still holds "Conceição"; it is emptied so that the CPF is the only thing searched
    // for.
    p.digitar(cad, QStringLiteral("inp_nome_busca"), QString());
    p.widget<QLineEdit>(cad, QStringLiteral("inp_nome_busca"))->clear();
    // The spaces around the number are deliberate input: the search has to find José in spite of
    // them.
    p.digitar(cad, QStringLiteral("inp_cpf_busca"), QStringLiteral(" 111.444.777-35 "));
    p.clicar(cad, QStringLiteral("btn_buscar"));
    EXPECT_EQ(textos_da_lista(lista_cad), QStringList{QStringLiteral("JOSE DA SILVA")});
    p.capturar(QStringLiteral("07_cadastros_cpf"));

    // 5. The clinic's settings and logo.
    const QString cfg = QStringLiteral("configpage");
    p.clicar(QStringLiteral("menupage"), QStringLiteral("btn_menu_config_clinica"));
    EXPECT_EQ(app.tela_atual(), cfg);
    p.digitar(cfg, QStringLiteral("inp_nome_clinica"), QStringLiteral("Clínica Sorriso Feliz"));
    p.digitar(cfg, QStringLiteral("inp_telefone"), QStringLiteral("(11) 3333-4444"));
    p.digitar(cfg, QStringLiteral("inp_email"), QStringLiteral("contato@sorriso.com.br"));
    p.digitar(cfg, QStringLiteral("inp_endereco"), QStringLiteral("Rua Augusta, 1500 - São Paulo"));
    p.digitar(cfg, QStringLiteral("inp_nome_dentista"), QStringLiteral("Dra. Helena Prado"));
    p.digitar(cfg, QStringLiteral("inp_cro"), QStringLiteral("SP-12345"));
    p.clicar(cfg, QStringLiteral("btn_logo_load"));
    auto* escolha = qobject_cast<QDialog*>(janela_visivel(QStringLiteral("popup_logo")));
    ASSERT_NE(escolha, nullptr);
    auto* vista = escolha->findChild<QListView*>(QStringLiteral("fc_logo"));
    auto* modelo = qobject_cast<QFileSystemModel*>(vista->model());
    // QFileSystemModel reads folders in the background, so the view has no rows at first and the
    // logo could not be clicked yet.
    ASSERT_TRUE(p.esperar_ate([&] { return modelo->rowCount(vista->rootIndex()) > 0; }, 5000));
    // The index is found by full path, and is valid only if the file is really there.
    const QModelIndex item = modelo->index(QDir(casa.path()).filePath(QStringLiteral("Pictures/logo_clinica.png")));
    ASSERT_TRUE(item.isValid());
    p.capturar(QStringLiteral("08_escolher_logo"));
    // visualRect() is in the viewport's coordinates, so the click goes to the viewport and not to
    // the view around it.
    QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, vista->visualRect(item).center());
    p.clicar(escolha->findChild<QWidget*>(QStringLiteral("btn_logo_escolher")));
    // The logo is stored under a fixed name, whatever the chosen file was called, and is already
    // there before the settings are saved.
    EXPECT_TRUE(p.base().existe(QStringLiteral("dados_local/config/logo/logo.png")));
    // A popup left open here could be taken for the message of the save below.
    if (p.popup_aberto()) p.fechar_popup();
    p.clicar(cfg, QStringLiteral("btn_salvar_config"));
    EXPECT_TRUE(p.texto_popup().contains(QStringLiteral("Configurações salvas com sucesso."))) << p.texto_popup().toStdString();
    p.capturar(QStringLiteral("09_configuracoes"));
    p.fechar_popup();
    // Kept, like José's record, for the comparison after the restart.
    const QString clinica = p.ler(QStringLiteral("dados_local/config/clinica.json"));
    EXPECT_TRUE(clinica.contains(QStringLiteral("Clínica Sorriso Feliz"))) << clinica.toStdString();
    EXPECT_TRUE(clinica.contains(QStringLiteral("SP-12345")));

    // 6. Restart: the reception opens directly and everything is as it was left.
    p.encerrar();
    // `app` and the widgets fetched so far belong to the run just ended; from here on, use
    // `de_novo` and look widgets up again.
    MainApp& de_novo = p.iniciar();
    EXPECT_EQ(de_novo.tela_atual(), QStringLiteral("fichapage"));
    p.capturar(QStringLiteral("90_reinicio"));
    // The whole text is compared, so closing or starting the program must not rewrite the record
    // even in its layout.
    EXPECT_EQ(p.ler(QStringLiteral("dados_local/pacientes/jose_da_silva/ficha.json")), jose_agendado);
    EXPECT_EQ(p.ler(QStringLiteral("dados_local/config/clinica.json")), clinica);
    p.clicar(QStringLiteral("menupage"), QStringLiteral("btn_menu_config_clinica"));
    // The file was compared above; this shows that the screen also loads it.
    EXPECT_EQ(p.widget<QLineEdit>(cfg, QStringLiteral("inp_nome_clinica"))->text(), QStringLiteral("Clínica Sorriso Feliz"));
    p.capturar(QStringLiteral("91_configuracoes_reabertas"));
    p.clicar(QStringLiteral("menupage"), QStringLiteral("btn_menu_cadastros_rec"));
    p.clicar(cad, QStringLiteral("btn_atualizar"));
    // No search text has been typed since the restart, so refreshing lists both patients.
    EXPECT_EQ(textos_da_lista(p.widget(cad, QStringLiteral("lista_pacientes"))),
              (QStringList{QStringLiteral("Ana Beatriz Conceição"), QStringLiteral("JOSE DA SILVA")}));
    EXPECT_TRUE(p.widget<QLabel>(cad, QStringLiteral("ftr_clinica"))->text().contains(QStringLiteral("Clínica Sorriso Feliz")));
    p.capturar(QStringLiteral("92_cadastros_reabertos"));
}

}  // namespace
