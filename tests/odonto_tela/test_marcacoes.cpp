// Tooth popup, annotation list, delete and clear, and choosing the chart's patient.

#include "apoio_odonto.h"

#include <QApplication>
#include <QMenu>

#include "clinica_desktop/widgets/rotulo_nome.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>

// Enters a note the way a user does, through the popup, so that the list, the selection and the
// markers follow each note just as they do in the running screen. ASSERT_NE only leaves this
// helper: the failure is recorded, but the calling test carries on with no note added.
void Odonto::anotar(const QString& codigo, const QString& texto) {
    app->escolher_dente(codigo);
    QDialog* p = popup_dente();
    ASSERT_NE(p, nullptr);
    p->findChild<QPlainTextEdit*>(QStringLiteral("odo_inp_procedimento"))->setPlainText(texto);
    p->findChild<QPushButton*>(QStringLiteral("odo_btn_salvar_dente"))->click();
    // A wait after the click, so that the closed popup is gone before the next popup_dente() looks
    // for one.
    apoio::esperar(10);
}

namespace {

using core::Json;

// Opens the popup three times on one Odonto: cancelled, saved blank, saved with text. The order
// matters: the third opening expects the box ticked by the second, and the list must stay empty
// until then.
TEST(PopupDente, SalvarCancelarETextoEmBranco) {
    Odonto o;
    o.app->escolher_dente(QStringLiteral("36"));
    QDialog* p = o.popup_dente();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isVisible());
    EXPECT_TRUE(p->isModal());
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Dente 36"));
    EXPECT_EQ(p->size(), QSize(520, 360));
    auto* texto = p->findChild<QPlainTextEdit*>(QStringLiteral("odo_inp_procedimento"));
    ASSERT_NE(texto, nullptr);
    EXPECT_EQ(texto->placeholderText(), QStringLiteral("Procedimento para dente 36"));
    EXPECT_EQ(texto->height(), 120);
    auto* chk = p->findChild<QCheckBox*>(QStringLiteral("odo_chk_exportar"));
    ASSERT_NE(chk, nullptr);
    EXPECT_FALSE(chk->isChecked());
    const auto rotulos = p->findChildren<QLabel*>();
    // Looked up among all the popup's labels by exact text, leading space included.
    EXPECT_TRUE(std::any_of(rotulos.begin(), rotulos.end(),
                            [](QLabel* l) { return l->text() == QStringLiteral(" Exportar para /PDF"); }));

    // The buttons are measured after a wait, since their layout settles their geometry while
    // events run.
    apoio::esperar(20);
    for (const char* id : {"odo_btn_cancelar_dente", "odo_btn_salvar_dente"})
        EXPECT_EQ(p->findChild<QPushButton*>(QLatin1String(id))->height(), 44) << id;
    // Cancelar changes nothing, even with text and the box ticked.
    texto->setPlainText(QStringLiteral("Extração"));
    chk->setChecked(true);
    p->findChild<QPushButton*>(QStringLiteral("odo_btn_cancelar_dente"))->click();
    apoio::esperar(10);
    EXPECT_EQ(o.popup_dente(), nullptr);
    EXPECT_TRUE(o.app->marcacoes.empty());
    EXPECT_FALSE(o.app->snapshot_hide_points);

    // A blank text adds nothing but keeps the box's state.
    o.app->escolher_dente(QStringLiteral("36"));
    // The dialog is fetched again because Cancelar ended the earlier one; the old pointer must not
    // be used.
    p = o.popup_dente();
    p->findChild<QPlainTextEdit*>()->setPlainText(QStringLiteral("  \n "));
    p->findChild<QCheckBox*>()->setChecked(true);
    p->findChild<QPushButton*>(QStringLiteral("odo_btn_salvar_dente"))->click();
    apoio::esperar(10);
    EXPECT_TRUE(o.app->marcacoes.empty());
    EXPECT_TRUE(o.app->snapshot_hide_points);

    // The next popup starts with the box as it was left; text is trimmed at both ends.
    o.app->escolher_dente(QStringLiteral("S-ExtE"));
    EXPECT_TRUE(o.popup_dente()->findChild<QCheckBox*>()->isChecked());
    // Only the ends are cut: "  Restauração\nem resina \n" becomes "Restauração\nem resina", with
    // the inner line break kept.
    o.popup_dente()->findChild<QPlainTextEdit*>()->setPlainText(QStringLiteral("  Restauração\nem resina \n"));
    o.popup_dente()->findChild<QPushButton*>(QStringLiteral("odo_btn_salvar_dente"))->click();
    apoio::esperar(10);
    ASSERT_EQ(o.app->marcacoes.size(), 1u);
    // A reference into the list, so nothing may add or clear annotations while m is in use.
    const Json& m = o.app->marcacoes[0];
    std::vector<std::string> chaves;
    for (const auto& [k, v] : m.items()) chaves.push_back(k);
    // The order counts too: sorted keys would read dente, modo, texto, ts, so this fails if
    // core::Json ever stops keeping insertion order.
    EXPECT_EQ(chaves, (std::vector<std::string>{"dente", "texto", "modo", "ts"}));
    EXPECT_EQ(m["dente"], "S-ExtE");
    EXPECT_EQ(m["texto"], "Restauração\nem resina");
    EXPECT_EQ(m["modo"], "adulto");
    // Only the form is checked, because the clock is the real one here: whole seconds, with no
    // fraction and no zone.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$"))
                    .match(core::qs(m["ts"].get<std::string>()))
                    .hasMatch());
    // The selection is an optional index from 0; an empty one differs from 0, so this also proves
    // that saving selected the new annotation.
    EXPECT_EQ(o.app->marcacao_selecionada, 0);
}

// Checks the list twice over, as text from the model and as pixels from a picture of the viewport.
// The steps build on each other: rows 0 and 1 come first, and the long note later becomes row 2.
TEST(ListaMarcacoes, LinhasCoresESelecao) {
    Odonto o;
    o.anotar(QStringLiteral("11"), QStringLiteral("Restauração"));
    // The mode is switched between the two notes, so the records differ in modo as well as in
    // tooth.
    o.app->set_mapa(QStringLiteral("infantil"));
    o.anotar(QStringLiteral("55"), QStringLiteral("Selante"));
    apoio::esperar(20);  // let the list lay out its rows
    // Both modes are listed together, each with its own mode.
    const QStringList linhas = o.linhas();
    ASSERT_EQ(linhas.size(), 2);
    // The time as people write it (the record keeps its ISO form).
    const QString ts0 = core::qs(o.app->marcacoes[0]["ts"].get<std::string>());
    // The expected time comes from the record's own ts, not from the present moment, so a minute
    // turning during the test changes nothing. For example 2024-03-15T14:25:01 reads 15/03/2024
    // 14:25.
    const QString quando = QDateTime::fromString(ts0, Qt::ISODate).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    EXPECT_EQ(linhas[0], quando + QStringLiteral(" | Adulto | Dente 11: Restauração"));
    EXPECT_TRUE(linhas[1].endsWith(QStringLiteral(" | Infantil | Dente 55: Selante")));
    // Bars 26 px high with 2 px between them, so that four rows show at the list's smallest
    // height; the last one added is selected, drawn in blue, the others dark grey.
    const QModelIndex primeira = o.lista()->model()->index(0, 0);
    const QRect r0 = o.lista()->visualRect(primeira);
    // visualRect covers the bar and its gap, 28 px in all.
    EXPECT_EQ(r0.height(), 26 + 2);
    // Whole-number division: a minimum height of 112 gives 112 / 28 = 4 and passes, while 111
    // gives 3 and fails.
    EXPECT_GE(o.lista()->minimumHeight() / r0.height(), 4);
    // Takes a new picture at each call, so it shows the selection of that moment. visualRect is in
    // viewport coordinates, hence the grab of the viewport and not of the list. The point 13 px
    // down is the middle of a 26 px bar, clear of the gap, and 6 px from the left it must hit bare
    // bar, not text.
    auto cor_em = [&](int linha) {
        const QRect r = o.lista()->visualRect(o.lista()->model()->index(linha, 0));
        return o.lista()->viewport()->grab().toImage().pixelColor(r.left() + 6, r.top() + 13);
    };
    EXPECT_EQ(cor_em(1), QColor(0, 77, 179));
    EXPECT_EQ(cor_em(0), QColor(38, 38, 38));

    // A click on a row selects it; the arrow keys move the selection.
    o.clicar_linha(0);
    EXPECT_EQ(o.app->marcacao_selecionada, 0);
    EXPECT_EQ(cor_em(0), QColor(0, 77, 179));
    EXPECT_EQ(cor_em(1), QColor(38, 38, 38));
    // The key moves on from the row just clicked, 0 to 1, so the click above has to come first.
    // The app's index must follow the view's current row.
    QTest::keyClick(o.lista(), Qt::Key_Down);
    EXPECT_EQ(o.app->marcacao_selecionada, 1);
    // Screen readers read each row by its text.
    EXPECT_EQ(primeira.data(Qt::AccessibleTextRole).toString(), linhas[0]);

    // A note longer than the row ends in "…" at the row's edge; the whole of it on hover.
    const QString longo = QStringLiteral("Restauração ") + QString(QStringLiteral("muito longa ")).repeated(40) + QStringLiteral("FIM");
    // The text has 12 + 40 × 12 + 3 = 495 characters. Its closing FIM shows whether the tooltip
    // carries the note to its very end.
    o.anotar(QStringLiteral("21"), longo);
    apoio::esperar(20);
    const QModelIndex ultima = o.lista()->model()->index(2, 0);
    EXPECT_TRUE(ultima.data(Qt::ToolTipRole).toString().endsWith(QStringLiteral("FIM")));
    const QRect r2 = o.lista()->visualRect(ultima);
    const QImage img = o.lista()->viewport()->grab().toImage();
    // The text stops before the row's right padding: the last pixels of the bar are plain.
    const QColor fundo = img.pixelColor(r2.right() - 4, r2.top() + 13);
    for (int x = r2.right() - 11; x < r2.right() - 2; ++x) EXPECT_EQ(img.pixelColor(x, r2.top() + 13), fundo) << x;
}

// Each case starts from a fresh Odonto, notes "a", "b", "c" as far as needed, sets the selection
// and deletes. Clearing everything is checked apart, after the loop.
TEST(ListaMarcacoes, ExcluirELimpar) {
    struct Caso {
        const char* nome;
        int quantas;
        // Empty means that no row is selected, which is not the same as index 0.
        std::optional<int> selecionada;
        std::vector<std::string> restam;
        std::optional<int> depois;
    };
    // After a deletion the selection steps back one row but not below 0: deleting index 2 of three
    // leaves 1, index 1 leaves 0, and index 0 stays 0 on the row that moved up. When the list
    // becomes empty the selection does too. With no selection, or with index 5 in a list of two,
    // nothing is deleted and the value stays as it was.
    const Caso casos[] = {
        {"primeira de tres", 3, 0, {"b", "c"}, 0},
        {"ultima de tres", 3, 2, {"a", "b"}, 1},
        {"do meio", 3, 1, {"a", "c"}, 0},
        {"a unica", 1, 0, {}, std::nullopt},
        {"nenhuma selecionada", 2, std::nullopt, {"a", "b"}, std::nullopt},
        {"indice fora da lista", 2, 5, {"a", "b"}, 5},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Odonto o;
        // All the notes go on tooth 11, so that only the text tells which one was removed.
        for (int i = 0; i < c.quantas; ++i) o.anotar(QStringLiteral("11"), QString(QChar('a' + i)));
        // Set after the notes, because each save selects the note it adds and would overwrite it.
        // Setting it directly also allows an index that no row has.
        o.app->marcacao_selecionada = c.selecionada;
        o.app->excluir_marcacao_selecionada();
        std::vector<std::string> textos;
        for (const auto& m : o.app->marcacoes) textos.push_back(m["texto"].get<std::string>());
        EXPECT_EQ(textos, c.restam);
        EXPECT_EQ(o.app->marcacao_selecionada, c.depois);
        // The rows on screen must follow the data, so the list is counted as well.
        EXPECT_EQ(o.linhas().size(), static_cast<int>(c.restam.size()));
    }

    // Two different teeth, so that clearing only one tooth's notes would be noticed.
    Odonto o;
    o.anotar(QStringLiteral("11"), QStringLiteral("a"));
    o.anotar(QStringLiteral("12"), QStringLiteral("b"));
    o.w<QPushButton>("btn_odo_limpar")->click();  // through the layout's binding
    EXPECT_TRUE(o.app->marcacoes.empty());
    // The selection must go with the rows, or it would point into an empty list.
    EXPECT_FALSE(o.app->marcacao_selecionada.has_value());
    EXPECT_TRUE(o.linhas().isEmpty());
}

namespace {
// The text of the message popup that is open, which is then closed; empty when none is.
QString texto_do_aviso() {
    QString texto;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() != QLatin1String("popup_mensagem") || !w->isVisible()) continue;
        if (auto* l = w->findChild<QLabel*>(QStringLiteral("popup_msg"))) texto = l->text();
        w->close();
    }
    apoio::esperar(1);
    return texto;
}
}  // namespace

TEST(PacienteOdonto, BuscaPorSlugEmOrdemSemCaixa) {
    Odonto o;
    for (const char* p : {"maria_souza", "ana_maria", "jose_silva", "sem_nome", "Zeca"})
        QDir().mkpath(o.base.em(QStringLiteral("dados_local/pacientes/") + QString::fromLatin1(p)));
    o.base.escrever(QStringLiteral("dados_local/pacientes/maria_souza/ficha.json"), R"({"nome": "  Maria Souza  "})");
    o.base.escrever(QStringLiteral("dados_local/pacientes/jose_silva/ficha.json"), R"({"nome": "   "})");
    o.base.escrever(QStringLiteral("dados_local/pacientes/ana_maria/ficha.json"), R"({"nome": "Ana Maria)");
    // A name that is not text counts as absent.
    o.base.escrever(QStringLiteral("dados_local/pacientes/beto_lima/ficha.json"), R"({"nome": 123})");

    struct Caso {
        QString termo;
        QString log;
        QString paciente;
        QString rotulo;
    };
    const Caso casos[] = {
        {QStringLiteral("beto"), QStringLiteral("[ODO] Buscar termo='beto' (slug='beto')"),
         QStringLiteral("beto_lima"), QStringLiteral("Paciente atual: Beto Lima")},
        // The slug may stand anywhere in the folder's name.
        {QStringLiteral("ana_m"), QStringLiteral("[ODO] Buscar termo='ana_m' (slug='ana_m')"),
         QStringLiteral("ana_maria"), QStringLiteral("Paciente atual: Ana Maria")},
        {QStringLiteral("  souza "), QStringLiteral("[ODO] Buscar termo='souza' (slug='souza')"),
         QStringLiteral("maria_souza"), QStringLiteral("Paciente atual: Maria Souza")},
        {QStringLiteral("José Silva"), QStringLiteral("[ODO] Buscar termo='José Silva' (slug='jose_silva')"),
         QStringLiteral("jose_silva"), QStringLiteral("Paciente atual: Jose Silva")},
        {QStringLiteral("zeca"), QStringLiteral("[ODO] Buscar termo='zeca' (slug='zeca')"), QString(),
         QStringLiteral("Paciente atual: —")},
        // An empty term chooses nobody, even with a folder sem_nome.
        {QStringLiteral(""), QStringLiteral("[ODO] Buscar termo='' (slug='')"), QString(),
         QStringLiteral("Paciente atual: —")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.termo.toStdString());
        o.w<QLineEdit>("odo_busca_nome")->setText(c.termo);
        testing::internal::CaptureStdout();
        o.w<QPushButton>("btn_odo_buscar")->click();
        const QString saida = QString::fromStdString(testing::internal::GetCapturedStdout());
        EXPECT_TRUE(saida.contains(c.log + QLatin1Char('\n'))) << saida.toStdString();
        EXPECT_EQ(o.app->_odo_paciente_atual, c.paciente);
        EXPECT_EQ(o.w<QLabel>("odo_paciente_atual")->text(), c.rotulo);
        if (!c.paciente.isEmpty()) {
            EXPECT_TRUE(saida.contains(QStringLiteral("[ODO] paciente ativo: ") + c.paciente)) << saida.toStdString();
            EXPECT_EQ(o.app->paciente_ativo, c.paciente);
        }
        // A search that finds nobody says so; an empty one is no search.
        if (c.termo.trimmed() == QLatin1String("zeca"))
            EXPECT_EQ(texto_do_aviso(), QStringLiteral("Nenhum paciente encontrado para “zeca”."));
        else
            EXPECT_EQ(texto_do_aviso(), QString());
    }
    // A failed search keeps the app-wide patient.
    EXPECT_EQ(o.app->paciente_ativo, QStringLiteral("jose_silva"));
    // A term given directly wins over the field.
    o.w<QLineEdit>("odo_busca_nome")->setText(QStringLiteral("ana"));
    o.app->odonto_buscar_paciente(QStringLiteral("souza"));
    EXPECT_EQ(o.app->_odo_paciente_atual, QStringLiteral("maria_souza"));

    // Several folders match: none is taken; the user chooses from their names, in the
    // folders' case-insensitive order.
    o.app->odonto_buscar_paciente(QStringLiteral("Maria"));
    EXPECT_TRUE(o.app->_odo_paciente_atual.isEmpty());
    EXPECT_EQ(o.w<QLabel>("odo_paciente_atual")->text(), QStringLiteral("Paciente atual: —"));
    QMenu* menu = o.app->tela(o.tela)->findChild<QMenu*>(QStringLiteral("odo_menu_pacientes"));
    ASSERT_TRUE(menu);
    QStringList opcoes;
    for (QAction* a : menu->actions()) opcoes << a->text();
    EXPECT_EQ(opcoes, (QStringList{QStringLiteral("Ana Maria"), QStringLiteral("Maria Souza")}));
    menu->actions().at(1)->trigger();
    EXPECT_EQ(o.app->_odo_paciente_atual, QStringLiteral("maria_souza"));
    EXPECT_EQ(o.w<QLabel>("odo_paciente_atual")->text(), QStringLiteral("Paciente atual: Maria Souza"));
    menu->close();
}

// The week's wrong-patient path: a child chosen in the registry is shown by the chart when it
// comes into view; a search that finds nobody clears the patient and her annotations; a save
// without a patient shown writes nothing anywhere.
TEST(PacienteOdonto, SoSalvaNoPacienteQueMostra) {
    Odonto o;
    o.base.escrever(QStringLiteral("dados_local/pacientes/ana_sa/ficha.json"), R"({"nome": "Ana Sá", "nascimento": "01/02/2019"})");
    o.app->mudar_tela(QStringLiteral("cadastrospage"));
    o.app->cad_selecionar_paciente(QStringLiteral("ana_sa"));
    o.app->mudar_tela(o.tela);
    EXPECT_EQ(o.w<QLabel>("odo_paciente_atual")->text(), QStringLiteral("Paciente atual: Ana Sá"));
    EXPECT_EQ(o.app->_odo_paciente_atual, QStringLiteral("ana_sa"));
    o.anotar(QStringLiteral("11"), QStringLiteral("cárie"));

    o.app->odonto_buscar_paciente(QStringLiteral("Fulano de Tal"));
    EXPECT_EQ(texto_do_aviso(), QStringLiteral("Nenhum paciente encontrado para “Fulano de Tal”."));
    EXPECT_EQ(o.w<QLabel>("odo_paciente_atual")->text(), QStringLiteral("Paciente atual: —"));
    EXPECT_TRUE(o.app->marcacoes.empty());
    EXPECT_TRUE(o.linhas().isEmpty());

    o.anotar(QStringLiteral("36"), QStringLiteral("canal"));
    o.w<QPushButton>("btn_odo_salvar")->click();
    EXPECT_EQ(texto_do_aviso(), QStringLiteral("Selecione um paciente antes de salvar o odontograma."));
    EXPECT_TRUE(storage::list_jsons(o.base.em(QStringLiteral("dados_local/pacientes/ana_sa/odontograma"))).isEmpty());
    EXPECT_FALSE(o.base.existe(QStringLiteral("dados_local/pacientes/sem_nome")));
    // Coming back to the chart does not bring the registry's patient back over the search.
    o.app->mudar_tela(QStringLiteral("cadastrospage"));
    o.app->mudar_tela(o.tela);
    EXPECT_EQ(o.w<QLabel>("odo_paciente_atual")->text(), QStringLiteral("Paciente atual: —"));
    EXPECT_EQ(o.app->marcacoes.size(), 1u);
}

TEST(PacienteOdonto, TrocarDePacienteLimpaOMapa) {
    Odonto o;
    o.app->odonto_selecionar_paciente(QStringLiteral("ana"));
    o.anotar(QStringLiteral("11"), QStringLiteral("a"));
    o.app->snapshot_hide_points = true;
    o.app->set_mapa(QStringLiteral("infantil"));

    // The same patient again keeps everything.
    o.app->odonto_selecionar_paciente(QStringLiteral("ana"));
    EXPECT_EQ(o.app->marcacoes.size(), 1u);
    EXPECT_TRUE(o.app->snapshot_hide_points);
    EXPECT_EQ(o.app->marcacao_selecionada, 0);

    // Another patient clears annotations, selection and flag; the mode stays.
    o.app->odonto_selecionar_paciente(QStringLiteral("bia"));
    EXPECT_TRUE(o.app->marcacoes.empty());
    EXPECT_FALSE(o.app->marcacao_selecionada.has_value());
    EXPECT_FALSE(o.app->snapshot_hide_points);
    EXPECT_TRUE(o.linhas().isEmpty());
    EXPECT_EQ(o.app->mapa_modo, QStringLiteral("infantil"));
    EXPECT_EQ(o.w<QLabel>("odo_paciente_atual")->text(), QStringLiteral("Paciente atual: Bia"));
    // Showing the name creates nothing.
    EXPECT_FALSE(o.base.existe(QStringLiteral("dados_local/pacientes/bia")));
}

TEST(PacienteOdonto, AbrirPasta) {
    Odonto o;
    o.app->odonto_selecionar_paciente(QStringLiteral("ana"));
    // The spy must exist before the opener starts, or the signal of one that ends quickly would be
    // missed.
    QSignalSpy fim(o.app.get(), &MainApp::abridor_terminou);
    o.app->odonto_abrir_pasta_paciente_atual();
    ASSERT_TRUE(apoio::esperar_sinais(fim));
    const QString pasta = storage::patient_folder(o.base.caminho(), QStringLiteral("ana"));
    // Read only once the opener has ended. The list must hold this one folder, so opening it twice
    // would fail as well.
    EXPECT_EQ(o.abridor.abertos(), QStringList{pasta});

    // Openers that fail, at once or once ended: logged and told with the folder's place,
    // never thrown.
    apoio::AbridorTeste sem_gerenciador(3);
    // The first command does not exist and cannot start; the second starts and then fails. Both
    // must still emit abridor_terminou, or the wait below would fail.
    for (const QString& abridor : {o.base.em(QStringLiteral("nao_existe.sh")), sem_gerenciador.comando()}) {
        SCOPED_TRACE(abridor.toStdString());
        o.app->_abridor = abridor;
        // Drops the signals of the previous opening, which would otherwise end the next wait at
        // once.
        fim.clear();
        testing::internal::CaptureStdout();
        o.app->odonto_abrir_pasta_paciente_atual();
        ASSERT_TRUE(apoio::esperar_sinais(fim));
        const std::string saida = testing::internal::GetCapturedStdout();
        EXPECT_NE(saida.find("[ODO] Falha ao abrir a pasta do paciente: "), std::string::npos) << saida;
        QStringList vistos;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // Hidden popups are skipped, because one closed in an earlier round may still exist as
            // a widget.
            if (w->objectName() != QLatin1String("popup_mensagem") || !w->isVisible()) continue;
            // U+200B is the zero-width space; it cannot be seen in the label but would make the
            // comparison with the plain path fail.
            vistos << w->findChild<QLabel*>(QStringLiteral("popup_msg"))->text().remove(QChar(0x200B));
            // Closed here so that the next opener's round counts only its own message.
            w->close();
        }
        EXPECT_EQ(vistos, QStringList{QStringLiteral("Não foi possível abrir a pasta do paciente.\nEla fica em:\n") +
                                      QDir::toNativeSeparators(pasta)});
    }
}

// The counts come in two places, the marker on the chart and the button in the rail, and both must
// agree after each change to the annotations.
TEST(DentesAnotados, MarcadorETrilhoSeguemAsAnotacoes) {
    Odonto o;
    // What one tooth shows: the marker's count, its tip, and the rail button's.
    struct Visto {
        int marcador;
        QString dica;
        int trilho;
        QString dica_trilho;
    };
    // Finds the widgets anew at each call, since changing the arch changes the markers shown. A
    // missing widget gives -1, which cannot be taken for a tooth with 0 annotations.
    auto visto = [&](const char* codigo) {
        const QString c = QString::fromLatin1(codigo);
        auto* m = o.marcador(c);
        auto* b = o.app->tela(o.tela)->findChild<QPushButton*>(QStringLiteral("odo_trilho_") + c);
        return Visto{m ? m->anotacoes() : -1, m ? m->toolTip() : QString(), b ? b->property("anotacoes").toInt() : -1,
                     b ? b->toolTip() : QString()};
    };
    const QSize caixa = o.marcador(QStringLiteral("36"))->size();
    o.anotar(QStringLiteral("36"), QStringLiteral("Canal"));
    o.anotar(QStringLiteral("36"), QStringLiteral("Coroa"));
    // Tooth 11 comes last, so its note is the selected one that the deletion step removes.
    o.anotar(QStringLiteral("11"), QStringLiteral("Restauração"));

    // The steps are cumulative and must keep their order; n36 and n11 are the counts after each,
    // going 2 and 1, 2 and 0, 2 and 0, 0 and 0.
    const struct {
        const char* passo;
        std::function<void()> fazer;
        int n36, n11;
    } passos[] = {
        {"anotados", [] {}, 2, 1},
        {"excluída a última (11)", [&] { o.app->excluir_marcacao_selecionada(); }, 2, 0},
        {"arcada infantil e de volta", [&] {
             // Tooth 36 must get its 2 back on the return to adulto, so the counts have to be
             // worked out again from the annotations when the arch changes.
             o.app->set_mapa(QStringLiteral("infantil"));
             EXPECT_EQ(o.marcador(QStringLiteral("55"))->anotacoes(), 0);
             o.app->set_mapa(QStringLiteral("adulto"));
         }, 2, 0},
        {"limpas", [&] { o.app->limpar_marcacoes_odontograma(); }, 0, 0},
    };
    for (const auto& p : passos) {
        p.fazer();
        const Visto v36 = visto("36");
        const Visto v11 = visto("11");
        EXPECT_EQ(v36.marcador, p.n36) << p.passo;
        EXPECT_EQ(v36.trilho, p.n36) << p.passo;
        EXPECT_EQ(v11.marcador, p.n11) << p.passo;
        EXPECT_EQ(v11.trilho, p.n11) << p.passo;
        // n36 is only ever 2 or 0 here, so the plural is enough; the singular is met further down,
        // with tooth 47.
        const QString dica36 = p.n36 ? QStringLiteral("Dente 36 — %1 anotações").arg(p.n36) : QStringLiteral("Dente 36");
        EXPECT_EQ(v36.dica, dica36) << p.passo;
        EXPECT_EQ(v36.dica_trilho, dica36) << p.passo;
        // A tooth that is never annotated stays at 0 throughout.
        EXPECT_EQ(visto("21").marcador, 0) << p.passo;
        // Same box, same place: only the drawing differs.
        EXPECT_EQ(o.marcador(QStringLiteral("36"))->size(), caixa) << p.passo;
    }

    // A loaded record marks its teeth, whatever keys its annotations lack.
    const QString pasta = o.base.em(QStringLiteral("reg"));
    QDir().mkpath(pasta);
    o.base.escrever(QStringLiteral("reg/r.json"),
                    R"({"modo": "adulto", "marcacoes": [{"dente": "47", "texto": "a", "modo": "adulto", "ts": "x"},
                        {"texto": "sem dente"}, {"dente": 47}]})");
    o.app->carregar_odontograma(o.base.em(QStringLiteral("reg/r.json")));
    // Of the three annotations only the first counts: the second has no dente, and the third has
    // the number 47 instead of the text "47".
    EXPECT_EQ(visto("47").marcador, 1);
    EXPECT_EQ(o.marcador(QStringLiteral("47"))->accessibleDescription(), QStringLiteral("1 anotação"));
    // A click on a treated tooth still opens its popup.
    auto* m47 = o.marcador(QStringLiteral("47"));
    QTest::mouseClick(m47, Qt::LeftButton, {}, m47->rect().center());
    ASSERT_TRUE(o.popup_dente());
    EXPECT_EQ(o.popup_dente()->windowTitle(), QStringLiteral("Dente 47"));
    o.popup_dente()->reject();
}

// The window is made small before the patient is chosen, so that the long name arrives where it
// does not fit. A label asking for its full width would push the window wider.
TEST(PacienteOdonto, NomeLongoNaoEhCortadoSemAviso) {
    Odonto o;
    const QString nome = QStringLiteral("Maria Aparecida dos Santos Oliveira de Albuquerque Cavalcanti Figueiredo");
    // Written before the choice of patient, which is when the name is read.
    o.base.escrever(QStringLiteral("dados_local/pacientes/maria/ficha.json"),
                    (QStringLiteral(R"({"nome": "%1"})").arg(nome)).toUtf8());
    o.app->janela()->resize(960, 620);
    apoio::esperar(30);
    o.app->odonto_selecionar_paciente(QStringLiteral("maria"));
    apoio::esperar(30);
    auto* rotulo = o.w<widgets::RotuloNome>("odo_paciente_atual");
    ASSERT_TRUE(rotulo);
    // The whole text stays the label's (a screen reader reads it all); the drawing is shortened
    // and the window keeps its smallest size.
    EXPECT_EQ(rotulo->text(), QStringLiteral("Paciente atual: ") + nome);
    EXPECT_TRUE(rotulo->cortado());
    EXPECT_TRUE(rotulo->texto_visivel().endsWith(QStringLiteral("…")));
    // A plain one-line QLabel asks for the width of its whole text as its minimum; the small hint
    // is what lets the layout narrow this one.
    EXPECT_LT(rotulo->minimumSizeHint().width(), 100);
    EXPECT_LE(o.app->janela()->width(), 960);
    // A short name is drawn whole.
    o.base.escrever(QStringLiteral("dados_local/pacientes/bia/ficha.json"), R"({"nome": "Bia"})");
    // The same label goes from cut to whole, so cortado() must follow the current text and not
    // keep the earlier answer.
    o.app->odonto_selecionar_paciente(QStringLiteral("bia"));
    apoio::esperar(30);
    EXPECT_FALSE(rotulo->cortado());
}

}  // namespace
