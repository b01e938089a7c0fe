// Every screen of the clinic program, at the smallest window (960 x 620) and at the window it
// opens with (1180 x 760), is whole: each visible control shows its whole text, lies inside
// its parent and keeps clear of its siblings. A picture of each screen at each size is kept
// in the build's capturas_layout/ to be looked at.

#include "verificar_layout.h"

#include "apoio.h"
#include "clinica_desktop/main_app.h"

#include <QDir>
#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QSize>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// A clinic with patients, saved charts, an appointment, the clinic's data and a logo: every
// list and preview of the screens has something to show.
void preencher(const apoio::BaseTemporaria& base) {
    const QString pac = QStringLiteral("dados_local/pacientes/");
    base.escrever(pac + "maria_aparecida_dos_santos_oliveira/ficha.json",
                  R"({"nome": "Maria Aparecida dos Santos Oliveira", "cpf": "123.456.789-09",
                      "telefone": "(11) 98765-4321", "nascimento": "12/03/1980",
                      "agendamentos": [{"data": "15/01/2030", "hora": "09:30", "obs": "Revisão semestral e limpeza"}],
                      "anamnese": {"perguntas": {"alergia_medicamentos": {"resposta": true, "obs": "penicilina e dipirona"},
                                                 "alergia_latex": {"resposta": true}, "gestante": {"resposta": true}}}})");
    base.escrever(pac + "maria_aparecida_dos_santos_oliveira/odontograma/odontograma_20250314_093000.json",
                  R"({"paciente": "maria_aparecida_dos_santos_oliveira", "modo": "adulto", "marcacoes": []})");
    base.escrever(pac + "jose_carlos_pereira/ficha.json", R"({"nome": "José Carlos Pereira"})");
    base.escrever(pac + "ana/ficha.json", R"({"nome": "Ana"})");
    base.escrever(QStringLiteral("dados_local/config/clinica.json"),
                  R"({"nome_clinica": "Clínica Odontológica Sorriso Saudável", "telefone": "(11) 3333-4444",
                      "email": "contato@sorrisosaudavel.com.br", "endereco": "Rua das Flores, 123, Centro, São Paulo",
                      "nome_dentista": "Dra. Ana Beatriz Lima", "cro": "SP-123456"})");
    QDir().mkpath(base.em(QStringLiteral("dados_local/config/logo")));
    QImage logo(240, 80, QImage::Format_ARGB32);
    logo.fill(QColor(13, 140, 255));
    logo.save(base.em(QStringLiteral("dados_local/config/logo/logo.png")));
}

struct Passo {
    const char* tela;     // screen to open
    const char* captura;  // name of its picture
    std::function<void(MainApp&)> preparar;
};

// The chart's picture, its frame and its layer of markers share one rectangle; on the layer
// the markers' hit areas touch at small sizes, but their code labels must not.
const layout::Excecoes kExcecoes{
    {QStringLiteral("mapa_area")},
    {QStringLiteral("overlay_container")},
};

class LayoutClinica : public ::testing::TestWithParam<QSize> {};

TEST_P(LayoutClinica, TodasAsTelasInteiras) {
    const QSize tamanho = GetParam();
    apoio::BaseTemporaria base;
    preencher(base);
    auto app = std::make_unique<MainApp>(base.caminho());
    app->_confirmar = [](const QString&, const QString&) { return false; };
    app->iniciar();
    // The window maximises itself shortly after it shows; the size is set after that.
    apoio::esperar(400);
    QWidget* janela = app->janela();
    janela->showNormal();
    janela->resize(tamanho);
    apoio::esperar(30);
    ASSERT_EQ(janela->size(), tamanho);

    const QString slug = QStringLiteral("maria_aparecida_dos_santos_oliveira");
    const std::vector<Passo> passos = {
        {"ambiente_select", "ambiente", {}},
        {"fichapage", "ficha", {}},
        {"agendapage", "agenda", [&](MainApp& a) {
             a.ag_buscar_paciente(QString());
             a._ag_select_paciente(slug);
             const char* campos[][2] = {{"ag_inp_data", "15/01/2030"}, {"ag_inp_hh", "09"}, {"ag_inp_mm", "30"},
                                        {"ag_inp_obs", "Revisão semestral e limpeza"}};
             for (const auto& [id, texto] : campos) {
                 if (auto* e = a.w<QLineEdit>(QStringLiteral("agendapage"), QString::fromLatin1(id)))
                     e->setText(QString::fromUtf8(texto));
             }
         }},
        {"odontogramapage", "odontograma_adulto", [&](MainApp& a) {
             a.odonto_selecionar_paciente(slug);
             a.set_mapa(QStringLiteral("adulto"));
         }},
        {"odontogramapage", "odontograma_infantil", [](MainApp& a) { a.set_mapa(QStringLiteral("infantil")); }},
        {"cadastrospage", "cadastros", [&](MainApp& a) {
             a.cad_buscar();
             a.cad_selecionar_paciente(slug);
         }},
        {"configpage", "configuracoes", {}},
        {"orcamentopage", "orcamento", [](MainApp& a) {
             a.adicionar_proc(QStringLiteral("Restauração em resina composta (duas faces)"), 180.0);
             a.adicionar_proc(QStringLiteral("Prótese total superior"), 1873.0);
             a.sincronizar_lista_resultado();
         }},
    };
    const QString pasta = QStringLiteral(CAPTURAS_DIR);
    QDir().mkpath(pasta);
    QStringList problemas;
    for (const Passo& p : passos) {
        app->mudar_tela(QString::fromLatin1(p.tela));
        apoio::esperar(20);
        if (p.preparar) p.preparar(*app);
        // Long enough for the chart's second fitting after a change (0.12 s).
        apoio::esperar(200);
        ASSERT_EQ(app->tela_atual(), QString::fromLatin1(p.tela));
        // Still the size under test (a maximising that came late would show here).
        ASSERT_EQ(janela->size(), tamanho) << p.tela;
        janela->grab().save(QStringLiteral("%1/clinica_%2_%3x%4.png")
                                .arg(pasta, QString::fromLatin1(p.captura))
                                .arg(tamanho.width())
                                .arg(tamanho.height()));
        problemas << layout::verificar(janela, QString::fromLatin1(p.captura), kExcecoes);
    }
    EXPECT_TRUE(problemas.isEmpty()) << problemas.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Tamanhos, LayoutClinica, ::testing::Values(QSize(960, 620), QSize(1180, 760)),
                         [](const auto& info) {
                             return QStringLiteral("%1x%2").arg(info.param.width()).arg(info.param.height()).toStdString();
                         });

}  // namespace
