// Files nested far deeper than anything the program writes, in every place of the data
// folder: the program starts and every screen that reads them behaves as for an unreadable
// file, without a crash and without changing the file.

#include "abridor_teste.h"
#include "apoio.h"
#include "clinica_desktop/app_prefs.h"
#include "clinica_desktop/core/config_clinica.h"
#include "clinica_desktop/core/storage_ficha.h"
#include "clinica_desktop/core/storage_odonto.h"
#include "clinica_desktop/core/storage_sessoes.h"
#include "clinica_desktop/main_app.h"
#include "clinica_desktop/telas/cadastros/tela_cadastros.h"

#include <QApplication>
#include <QLineEdit>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Relative to the resource base and ending in a slash, so file names are appended directly; code
// that needs a full path puts the base and a slash in front.
const QString kPaciente = QStringLiteral("dados_local/pacientes/maria/");
const QString kRegistro = kPaciente + QStringLiteral("odontograma/odontograma_20250314_093000.json");

// A valid JSON object holding one list nested 50,000 levels deep.
QByteArray profundo() {
    // The brackets balance, so depth alone is what a reader can object to. The text is 100,018
    // bytes: 17 before the lists, 50,000 of each bracket and the closing brace.
    return "{\"consultorios\": " + QByteArray(50000, '[') + QByteArray(50000, ']') + "}";
}

// Closes visible top-level widgets whose object name starts with "popup", then runs the event loop
// briefly so that work queued by closing happens before the next step.
void fechar_popups() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName().startsWith(QLatin1String("popup"))) w->close();
    apoio::esperar(1);
}

// Each case gets its own base and its own MainApp, so a file replaced in one case cannot affect
// the next.
TEST(ArquivosHostis, AninhamentoProfundoEmQualquerArquivo) {
    const struct {
        const char* nome;
        QString arquivo;
        // Whether the file must still hold what it held; otherwise the user's action has
        // rightly replaced the unreadable file with a readable one.
        bool intacto;
        // Runs after startup, with the base's absolute path. An exception that escapes it fails
        // the test, so the calls into the program must cope with the file themselves.
        std::function<void(MainApp&, const QString& base)> usar;
    } casos[] = {
        {"preferencias do computador", QStringLiteral("dados_local/config/app_prefs.json"), false,
         [](MainApp& app, const QString& base) {
             // Taken as absent: the defaults, so the environment is asked again; choosing one
             // writes a readable file in its place.
             EXPECT_EQ(app_prefs::load_prefs(base)["ambiente"], nullptr);
             app.escolher_recepcao();
         }},
        {"consultorios da clinica", QStringLiteral("dados_local/config_clinica.json"), true,
         [](MainApp& app, const QString& base) {
             // Here the unreadable file reads as an empty object instead of throwing, yet choosing
             // a room must still not write over it.
             EXPECT_EQ(storage::load_clinic_config(base), core::Json::object());
             app.escolher_consultorio(QStringLiteral("sala 1"));
         }},
        {"dados da clinica", QStringLiteral("dados_local/config/clinica.json"), true,
         [](MainApp& app, const QString& base) {
             // The reader itself throws, so the settings form and the PDF below have to handle
             // that failure.
             EXPECT_THROW(config_clinica::ler_config(config_clinica::clinica_json_path(base)), std::exception);
             app.escolher_recepcao();
             app.mudar_tela(QStringLiteral("configpage"));
             app.config_carregar_form();
             app.mudar_tela(QStringLiteral("cadastrospage"));
             app.gerar_ficha_pdf(QStringLiteral("maria"));
         }},
        {"ficha do paciente", kPaciente + QStringLiteral("ficha.json"), true,
         [](MainApp& app, const QString& base) {
             EXPECT_EQ(storage::ler_ficha(base + QStringLiteral("/") + kPaciente + QStringLiteral("ficha.json")).estado,
                       storage::EstadoFicha::ilegivel);
             app.escolher_recepcao();
             app.mudar_tela(QStringLiteral("agendapage"));
             app._ag_select_paciente(QStringLiteral("maria"));
             // Tries to save an appointment into the unreadable record; the comparison after the
             // run shows that the record was not replaced.
             app.ag_salvar_agendamento(QStringLiteral("05/03/2025"), QStringLiteral("09:30"), QString());
             app.mudar_tela(QStringLiteral("cadastrospage"));
             if (auto* cpf = app.w<QLineEdit>(QStringLiteral("cadastrospage"), QStringLiteral("inp_cpf_busca")))
                 cpf->setText(QStringLiteral("123"));
             app.cad_buscar();
             app.gerar_ficha_pdf(QStringLiteral("maria"));
         }},
        {"registro do odontograma", kRegistro, true,
         [](MainApp& app, const QString& base) {
             const QString caminho = base + QStringLiteral("/") + kRegistro;
             // Loading throws when called directly, while opening the same path through the app
             // must end with no markings and no exception.
             EXPECT_THROW(storage::load_odonto_json(caminho), core::ErroArquivo);
             app.escolher_consultorio(QStringLiteral("sala 1"));
             app.carregar_odontograma(caminho);
             EXPECT_TRUE(app.marcacoes.empty());
             app.cadastros().exportar_pdf(caminho);
             // The patient's ficha.json is readable in this case, so the record passed as second
             // argument is the only nested file the PDF meets.
             app.gerar_ficha_pdf(QStringLiteral("maria"), caminho);
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        apoio::BaseTemporaria base;
        base.escrever(kPaciente + QStringLiteral("ficha.json"), R"({"nome": "Maria", "cpf": "123"})");
        base.escrever(kRegistro, R"({"modo": "adulto", "marcacoes": []})");
        // Written last because it may replace one of the two valid files above: in the "ficha do
        // paciente" case it overwrites Maria's readable ficha.json.
        base.escrever(c.arquivo, profundo());
        testing::internal::CaptureStdout();
        {
            // Declared before the app, so it is destroyed after it and the opener's script exists
            // for the app's whole life. The block also ends the app before the file is compared,
            // so a write made while closing would be noticed.
            apoio::AbridorTeste abridor;
            MainApp app(base.caminho());
            app._abridor = abridor.comando();
            app.iniciar();
            apoio::esperar(20);
            fechar_popups();
            c.usar(app, base.caminho());
            fechar_popups();
        }
        testing::internal::GetCapturedStdout();
        if (c.intacto) {
            EXPECT_TRUE(base.ler(c.arquivo) == profundo()) << "the file must be left as it was";
        } else {
            // Asks only that the file now parses, not which preferences it holds.
            EXPECT_TRUE(core::analisar_json_opcional(base.ler(c.arquivo)).has_value());
        }
    }
}

}  // namespace
