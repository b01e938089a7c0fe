// Saving the chart as a record pair, loading records back (also bad ones), and the chooser.

#include "apoio_odonto.h"
#include "clinica_desktop/core/trava.h"
#include "relogio.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QApplication>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QImage>
#include <QListView>
#include <QPointer>

namespace {

using core::Json;

// Gives the path of a patient's chart folder inside the test's own data folder. It only builds the
// path and creates nothing, so a test that needs the folder beforehand has to call mkpath itself.
// The patient is given by folder name, such as "sem_nome".
QString pasta_odonto(const Odonto& o, const char* paciente) {
    return o.base.em(QStringLiteral("dados_local/pacientes/%1/odontograma").arg(QLatin1String(paciente)));
}

// Goes through one save from refusal to success: first without a patient, then with one, comparing
// the log, the JSON record, the picture and what is left on the screen. The markers are hidden at
// the start so that their presence in the picture can only come from the save.
TEST(SalvarOdonto, GravaOParEMostraOsMarcadores) {
    Odonto o;
    o.anotar(QStringLiteral("11"), QStringLiteral("Restauração"));
    o.anotar(QStringLiteral("36"), QStringLiteral("Canal"));
    o.app->toggle_hotspots(false);

    // No patient chosen: nothing is saved, anywhere.
    o.w<QPushButton>("btn_odo_salvar")->click();
    EXPECT_FALSE(o.base.existe(QStringLiteral("dados_local/pacientes/sem_nome")));
    EXPECT_EQ(o.app->marcacoes.size(), 2u);
    QWidget* recusa = o.app->janela()->findChild<QWidget*>(QStringLiteral("popup_mensagem"));
    ASSERT_TRUE(recusa);
    // The popup has to go now, because the end of this test looks for the same object name and
    // expects to find none.
    delete recusa;

    // Both fields are set directly, not through odonto_selecionar_paciente as in the other tests.
    // The two annotations made above must still be on the chart when it is saved.
    o.app->_odo_paciente_atual = QStringLiteral("sem_nome");
    o.app->_odo_paciente_mostrado = QStringLiteral("sem_nome");
    testing::internal::CaptureStdout();
    o.w<QPushButton>("btn_odo_salvar")->click();
    const QString saida = QString::fromStdString(testing::internal::GetCapturedStdout());
    const QStringList jsons = storage::list_jsons(pasta_odonto(o, "sem_nome"));
    // Exactly one record may exist, as the refused save above must have left none. It is an ASSERT
    // because jsons[0] is read from here on.
    ASSERT_EQ(jsons.size(), 1) << saida.toStdString();
    // The pair shares one base name, so the picture's path follows from the record's:
    // odontograma_20250314_093000.json goes with odontograma_20250314_093000.png.
    QString png = jsons[0];
    png.replace(QStringLiteral(".json"), QStringLiteral(".png"));
    EXPECT_TRUE(saida.contains(QStringLiteral("[ODO] Salvo:\n  %1\n  %2\n").arg(jsons[0], png))) << saida.toStdString();

    const Json reg = storage::load_odonto_json(jsons[0]);
    // The record carries a readable name made from the folder name, with underscores as spaces and
    // a capital on each word.
    EXPECT_EQ(reg["paciente"], "Sem Nome");
    EXPECT_EQ(reg["modo"], "adulto");
    EXPECT_EQ(reg["marcacoes"], o.app->marcacoes);
    // This flag is not the state of the markers on the screen: it is recorded as false although
    // toggle_hotspots(false) had hidden them.
    EXPECT_EQ(reg["snapshot_hide_points"], false);

    // The picture: the chart area's size, markers drawn although the user had hid them.
    const QImage img(png);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), o.w("mapa_area")->size());
    EXPECT_TRUE(img.hasAlphaChannel());
    // A transparent corner shows that the area around the chart is not painted with a background.
    EXPECT_EQ(img.pixelColor(0, 0).alpha(), 0);
    // The save leaves the markers switched on, and the checkbox has to agree with them. A failed
    // save must not do this, see RegistroQueNaoPodeSerGravado.
    for (auto* m : o.marcadores()) EXPECT_TRUE(m->indicator_visible());
    EXPECT_TRUE(o.w<QCheckBox>("chk_odo_marcadores")->isChecked());
    // A tooth without annotations in the markers' blue, the annotated ones in the treated
    // orange, as on the screen (so the PDFs made from this picture show them too).
    auto cor_em = [&](const char* codigo) {
        auto* m = o.marcador(QString::fromLatin1(codigo));
        // The picture has the size of mapa_area, so a marker's centre mapped into that widget is
        // also its pixel position in the image.
        return img.pixelColor(m->mapTo(o.w("mapa_area"), m->rect().center()));
    };
    // The limits are wide on purpose: they tell blue from orange without fixing the exact shade,
    // which blending with the chart beneath may shift.
    EXPECT_GT(cor_em("21").blue(), 200);
    EXPECT_LT(cor_em("21").red(), 120);
    for (const char* tratado : {"11", "36"}) {
        EXPECT_GT(cor_em(tratado).red(), 200) << tratado;
        EXPECT_LT(cor_em(tratado).blue(), 80) << tratado;
    }
    // The chart stays as it was, and a note over it says the save is done (a note that
    // takes no click, not a popup), outside the picture.
    EXPECT_EQ(o.app->marcacoes.size(), 2u);
    auto* aviso = o.app->tela(o.tela)->findChild<QLabel*>(QStringLiteral("odo_aviso_salvo"));
    ASSERT_NE(aviso, nullptr);
    EXPECT_TRUE(aviso->isVisible());
    EXPECT_EQ(aviso->text(), QStringLiteral("Odontograma salvo"));
    EXPECT_TRUE(aviso->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(o.app->janela()->findChild<QWidget*>(QStringLiteral("popup_mensagem")), nullptr);
    // A null override cursor means that whatever cursor the save may have set was restored. One
    // left behind would cover the whole application.
    EXPECT_FALSE(QApplication::overrideCursor());
}

// Round trip: what is saved, cleared and loaded must equal the copy taken before, in annotations,
// mode and flag alike.
TEST(SalvarOdonto, SalvoECarregadoFicaIgual) {
    Odonto o;
    o.app->odonto_selecionar_paciente(QStringLiteral("maria_da_silva"));
    o.app->set_mapa(QStringLiteral("infantil"));
    // A code that is not a number, accents and a line break are the parts of an annotation most
    // easily damaged on the way through JSON.
    o.anotar(QStringLiteral("S-ExtD"), QStringLiteral("Observação: ção\nsegunda linha"));
    o.anotar(QStringLiteral("55"), QStringLiteral("Selante"));
    o.app->snapshot_hide_points = true;
    // A copy, not a reference: the live list is emptied below and then filled again by the load.
    const Json antes = o.app->marcacoes;
    o.app->salvar_odontograma_atual();
    const QStringList jsons = storage::list_jsons(pasta_odonto(o, "maria_da_silva"));
    ASSERT_EQ(jsons.size(), 1);
    EXPECT_EQ(storage::load_odonto_json(jsons[0])["paciente"], "Maria Da Silva");

    // Everything the load has to restore is first put in the opposite state. Without this the
    // checks below would pass even if the load did nothing.
    o.app->limpar_marcacoes_odontograma();
    o.app->set_mapa(QStringLiteral("adulto"));
    o.app->snapshot_hide_points = false;
    testing::internal::CaptureStdout();
    o.app->carregar_odontograma(jsons[0]);
    const std::string saida = testing::internal::GetCapturedStdout();
    EXPECT_NE(saida.find("[ODO] Carregado: " + jsons[0].toStdString()), std::string::npos);
    EXPECT_EQ(o.app->marcacoes, antes);
    EXPECT_EQ(o.app->mapa_modo, QStringLiteral("infantil"));
    // The child chart has 24 markers, so this shows that the markers were rebuilt for the loaded
    // mode and not just the mode's name changed.
    EXPECT_EQ(o.marcadores().size(), 24);
    EXPECT_TRUE(o.app->snapshot_hide_points);
    EXPECT_EQ(o.linhas().size(), 2);
    EXPECT_EQ(o.app->_odo_paciente_atual, QStringLiteral("maria_da_silva"));

    // Saved again from what was loaded, the record holds the same annotations.
    o.app->salvar_odontograma_atual();
    // Record names go by the second, so the second save may or may not share the first one's name.
    // The loop therefore checks each record found and expects no particular number.
    for (const QString& j : storage::list_jsons(pasta_odonto(o, "maria_da_silva")))
        EXPECT_EQ(storage::load_odonto_json(j)["marcacoes"], antes) << j.toStdString();
}

// A regular file with the folder's name blocks the save on every platform, whatever rights the
// test runs with, which a write-protected folder would not guarantee.
TEST(SalvarOdonto, PastaQueNaoAceitaGravar) {
    Odonto o;
    o.app->odonto_selecionar_paciente(QStringLiteral("sem_nome"));
    o.anotar(QStringLiteral("11"), QStringLiteral("a"));
    // A file where the chart folder should be.
    o.base.escrever(QStringLiteral("dados_local/pacientes/sem_nome/odontograma"), "x");
    testing::internal::CaptureStdout();
    o.app->salvar_odontograma_atual();
    const std::string saida = testing::internal::GetCapturedStdout();
    EXPECT_NE(saida.find("[ODO] Falha ao salvar: "), std::string::npos) << saida;
    EXPECT_EQ(saida.find("[ODO] Salvo:"), std::string::npos) << saida;
    // The user is told, and the chart is kept; nothing says it was saved.
    EXPECT_NE(o.app->janela()->findChild<QWidget*>(QStringLiteral("popup_mensagem")), nullptr);
    auto* aviso = o.app->tela(o.tela)->findChild<QLabel*>(QStringLiteral("odo_aviso_salvo"));
    // Either state is right: the note may never have been created, or it may exist but be hidden.
    EXPECT_TRUE(!aviso || !aviso->isVisible());
    EXPECT_EQ(o.app->marcacoes.size(), 1u);
    // The file in the way must survive untouched; the save may not clear it to make room for the
    // folder.
    EXPECT_EQ(o.base.ler(QStringLiteral("dados_local/pacientes/sem_nome/odontograma")), QByteArray("x"));
}

// The record's JSON is written while the picture is being made: when that write fails, no
// picture is kept either, nothing says it was, and the markers stay as the user had them.
TEST(SalvarOdonto, RegistroQueNaoPodeSerGravado) {
    Odonto o;
    o.app->odonto_selecionar_paciente(QStringLiteral("sem_nome"));
    o.anotar(QStringLiteral("11"), QStringLiteral("a"));
    o.app->toggle_hotspots(false);
    // With the clock fixed at 09:30:00 on 14 March 2025 the record's name is known in advance,
    // odontograma_20250314_093000.json, so its lock can be placed before the save.
    const apoio::RelogioFixo relogio(QDateTime(QDate(2025, 3, 14), QTime(9, 30, 0)));
    // Another computer holds the lock of the second's record name for longer than the wait.
    const QString pasta = pasta_odonto(o, "sem_nome");
    ASSERT_TRUE(QDir().mkpath(pasta));
    core::TemposTrava tempos;
    // The 200 ms wait keeps the test short, while the 60 s limit for abandonment keeps the lock
    // from being taken over as a dead one within that wait.
    tempos.espera_ms = 200;
    tempos.abandono_ms = 60000;
    core::definir_tempos_trava(tempos);
    // Puts the default lock times back however the test ends, also when an ASSERT returns early.
    // They are set for the whole process and would otherwise carry over into later tests.
    struct Restaura {
        ~Restaura() { core::definir_tempos_trava({}); }
    } restaura;
    {
        // The inner block closes the file before the save starts, so the lock's content is already
        // on disk when the program reads it.
        QFile trava(core::caminho_da_trava(pasta + QStringLiteral("/odontograma_20250314_093000.json")));
        ASSERT_TRUE(trava.open(QIODevice::WriteOnly));
        // The holder is another computer and the lock was taken one second before the fixed clock,
        // so it looks both foreign and recent.
        trava.write(R"({"computador": "CONSULTORIO2", "processo": 4242, "desde": "2025-03-14T09:29:59", "id": "x", "renovacao": 0})");
    }
    testing::internal::CaptureStdout();
    o.app->salvar_odontograma_atual();
    const std::string saida = testing::internal::GetCapturedStdout();
    EXPECT_NE(saida.find("[ODO] Falha ao salvar: "), std::string::npos) << saida;
    EXPECT_EQ(saida.find("[ODO] Salvo:"), std::string::npos) << saida;
    EXPECT_EQ(saida.find("[SNAPSHOT]"), std::string::npos) << saida;
    EXPECT_FALSE(QFileInfo::exists(pasta + QStringLiteral("/odontograma_20250314_093000.png")));
    EXPECT_NE(o.app->janela()->findChild<QWidget*>(QStringLiteral("popup_mensagem")), nullptr);
    for (auto* m : o.marcadores()) EXPECT_FALSE(m->indicator_visible());
    EXPECT_FALSE(o.w<QCheckBox>("chk_odo_marcadores")->isChecked());
}

TEST(CarregarOdonto, RegistrosRuinsOuIncompletos) {
    // One bad or partial file and the state expected after loading it. For a refused file, the
    // last three fields are simply the state set up before the load: adult mode, one annotation,
    // flag on.
    struct Caso {
        const char* nome;
        const char* conteudo;
        bool carrega;
        const char* modo;       // mode after loading
        size_t marcacoes;       // annotations after loading
        bool bandeira;
    };
    // The first three are refused whole, even where the mode itself is readable. The others load:
    // a missing mode or "Infantil" with a capital gives the adult chart, a missing flag gives
    // false, and the text "sim" ends as true. The last file keeps its three entries, including one
    // without a tooth, one with the unknown tooth 99 and one that is bare text.
    const Caso casos[] = {
        {"quebrado", R"({"modo": "infantil", "marcacoes": [)", false, "adulto", 1, true},
        {"lista_na_raiz", R"([1, 2])", false, "adulto", 1, true},
        {"marcacoes_nao_lista", R"({"modo": "infantil", "marcacoes": {"dente": "11"}})", false, "adulto", 1, true},
        {"vazio", R"({})", true, "adulto", 0, false},
        {"modo_em_maiusculas", R"({"modo": "Infantil", "marcacoes": []})", true, "adulto", 0, false},
        {"sem_dente_e_codigo_desconhecido",
         R"({"modo": "infantil", "marcacoes": [{"texto": "sem dente", "modo": "adulto", "ts": "2024-03-15T14:25:01"},
             {"dente": "99", "texto": "x", "modo": "adulto", "ts": "2024-03-15T14:25:01", "extra": 1}, "texto solto"],
             "snapshot_hide_points": "sim"})",
         true, "infantil", 3, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case gets a fresh program and data folder, so no chart or record is left over from
        // the case before.
        Odonto o;
        o.app->odonto_selecionar_paciente(QStringLiteral("sem_nome"));
        o.anotar(QStringLiteral("11"), QStringLiteral("antes"));
        o.app->snapshot_hide_points = true;
        const QString caminho = o.base.em(QStringLiteral("%1.json").arg(QLatin1String(c.nome)));
        // The file goes in the root of the data folder, not in the patient's, so list_jsons
        // further down finds only what the later save wrote.
        o.base.escrever(QStringLiteral("%1.json").arg(QLatin1String(c.nome)), c.conteudo);
        testing::internal::CaptureStdout();
        o.app->carregar_odontograma(caminho);
        const std::string saida = testing::internal::GetCapturedStdout();
        // Comparing two booleans checks both directions: the failure line must appear for a
        // refused file and must not appear for an accepted one.
        EXPECT_EQ(saida.find("[ODO] Falha ao carregar JSON: ") != std::string::npos, !c.carrega) << saida;
        EXPECT_EQ(o.app->mapa_modo, QString::fromLatin1(c.modo));
        EXPECT_EQ(o.app->marcacoes.size(), c.marcacoes);
        EXPECT_EQ(o.app->snapshot_hide_points, c.bandeira);
        // Every annotation is listed, whatever it lacks, and a later save keeps them as read.
        EXPECT_EQ(o.linhas().size(), static_cast<int>(c.marcacoes));
        if (c.carrega) {
            // The selection may not outlive the load, as it would point into a list that has been
            // replaced.
            EXPECT_FALSE(o.app->marcacao_selecionada.has_value());
            const Json antes = o.app->marcacoes;
            o.app->salvar_odontograma_atual();
            const QStringList jsons = storage::list_jsons(pasta_odonto(o, "sem_nome"));
            ASSERT_FALSE(jsons.isEmpty());
            EXPECT_EQ(storage::load_odonto_json(jsons.last())["marcacoes"], antes);
        }
    }
    // A missing file.
    Odonto o;
    testing::internal::CaptureStdout();
    o.app->carregar_odontograma(o.base.em(QStringLiteral("nao_existe.json")));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("[ODO] Falha ao carregar JSON: "), std::string::npos);
}

TEST(CarregarOdonto, EscolhaDeArquivo) {
    Odonto o;
    o.app->odonto_selecionar_paciente(QStringLiteral("ana"));
    // Nothing was annotated, so this writes an empty adult chart. Its mode is what later shows
    // that the record was loaded.
    o.app->salvar_odontograma_atual();
    o.base.escrever(QStringLiteral("dados_local/pacientes/ana/odontograma/nota.txt"), "x");

    o.w<QPushButton>("btn_odo_carregar")->click();  // no path: the chooser
    // QPointer turns null if the popup is deleted on closing, so the check after the click can
    // accept both a deleted and a hidden popup.
    QPointer<QWidget> p = o.app->janela()->findChild<QWidget*>(QStringLiteral("odo_popup_abrir"));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Abrir odontograma (.json)"));
    const QSize janela = o.app->janela()->size();
    EXPECT_EQ(p->size(), QSize(qRound(janela.width() * 0.85), qRound(janela.height() * 0.85)));
    auto* vista = p->findChild<QListView*>(QStringLiteral("odo_lista_arquivos"));
    ASSERT_NE(vista, nullptr);
    EXPECT_EQ(vista->viewMode(), QListView::IconMode);
    auto* modelo = qobject_cast<QFileSystemModel*>(vista->model());
    ASSERT_NE(modelo, nullptr);
    EXPECT_EQ(modelo->filePath(vista->rootIndex()), pasta_odonto(o, "ana"));
    EXPECT_EQ(modelo->nameFilters(), QStringList{QStringLiteral("*.json")});

    // Wait for the folder to be read, then pick the record.
    for (int i = 0; i < 100 && modelo->rowCount(vista->rootIndex()) == 0; ++i) apoio::esperar(20);
    QStringList vistos;
    for (int i = 0; i < modelo->rowCount(vista->rootIndex()); ++i)
        vistos << modelo->fileName(modelo->index(i, 0, vista->rootIndex()));
    EXPECT_EQ(vistos.filter(QStringLiteral(".json")).size(), 1) << vistos.join(',').toStdString();
    // By default QFileSystemModel only greys out files that fail the name filter, so nota.txt
    // being absent shows that the model was told to hide them.
    EXPECT_TRUE(vistos.filter(QStringLiteral(".txt")).isEmpty()) << vistos.join(',').toStdString();

    o.app->limpar_marcacoes_odontograma();
    // The chart is moved away from the record's adult mode, so a return to "adulto" can only come
    // from the load.
    o.app->set_mapa(QStringLiteral("infantil"));
    const QModelIndex idx = modelo->index(storage::list_jsons(pasta_odonto(o, "ana")).first());
    vista->setCurrentIndex(idx);
    p->findChild<QPushButton*>(QStringLiteral("odo_btn_abrir"))->click();
    apoio::esperar(20);
    EXPECT_TRUE(!p || !p->isVisible());
    EXPECT_EQ(o.app->mapa_modo, QStringLiteral("adulto"));

    // No choice: nothing is loaded.
    o.app->set_mapa(QStringLiteral("infantil"));
    // An empty path is what a chooser closed without a choice hands over; the child mode set just
    // above must stay.
    o.app->_on_json_escolhido(QString());
    EXPECT_EQ(o.app->mapa_modo, QStringLiteral("infantil"));
}

}  // namespace
