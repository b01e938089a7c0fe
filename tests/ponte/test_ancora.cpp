// The arithmetic of docking the calculator beside the clinic window: Qt's logical pixels in,
// the screen's physical pixels out, on scaled screens and small ones, and the clinic window's
// least size on a screen too small for it.
#include "clinica_desktop/exe_bridge.h"

#include <gtest/gtest.h>

#include <ostream>

namespace plataforma {
void PrintTo(const Retangulo& r, std::ostream* os) {
    *os << "(" << r.x << ", " << r.y << ") " << r.largura << " x " << r.altura;
}
}  // namespace plataforma

namespace {

using plataforma::Retangulo;

// The budget mode's least calculator size.
const Retangulo kMinimoCalculadora{0, 0, ExeBridge::LARGURA_MIN_APP, ExeBridge::ALTURA_MIN_APP};

struct CasoAncora {
    const char* nome;
    ancora::Tela tela;
    Retangulo janela;      // the clinic window's content area, logical
    bool com_minimo;       // the budget mode's start (else following the window)
    Retangulo esperado;    // where the calculator goes, physical
};

}  // namespace

TEST(Ancora, RetanguloDaCalculadoraEmPixelsDaTela) {
    // Screens as Qt gives them: 1920x1080 at 125 % is 1536x864 logical, at 150 % 1280x720;
    // 1600x900 at 150 % is 1067x600. The taskbar takes 40 physical pixels at the bottom.
    const ancora::Tela t100{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 1.0};
    const ancora::Tela t125{{0, 0, 1536, 864}, {0, 0, 1536, 832}, 1.25};
    const ancora::Tela t150{{0, 0, 1280, 720}, {0, 0, 1280, 693}, 1.5};
    const ancora::Tela pequena150{{0, 0, 1067, 600}, {0, 0, 1067, 570}, 1.5};
    // A second screen right of a 1920 px one: positions scale about its own corner.
    const ancora::Tela segunda150{{1920, 0, 1280, 720}, {1920, 0, 1280, 693}, 1.5};
    const CasoAncora casos[] = {
        {"100 %, the window where it opens", t100, {100, 100, 1180, 760}, true, {380, 100, 900, 760}},
        {"100 %, back to normal after maximised", t100, {200, 150, 1180, 760}, false, {480, 150, 900, 760}},
        {"125 %", t125, {50, 40, 1180, 760}, true, {413, 50, 1125, 950}},
        {"150 %, maximised", t150, {0, 30, 1280, 660}, false, {420, 45, 1500, 990}},
        // The least size would run past the screen: cut to the available area's edges.
        {"150 % on 1600x900", pequena150, {0, 30, 1051, 530}, true, {420, 45, 1181, 810}},
        {"150 % on 1600x900, following", pequena150, {0, 30, 1051, 530}, false, {420, 45, 1157, 795}},
        {"150 % on a second screen", segunda150, {2000, 100, 1180, 560}, true, {2460, 150, 1350, 890}},
    };
    for (const CasoAncora& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto minimo = c.com_minimo ? std::optional<Retangulo>(kMinimoCalculadora) : std::nullopt;
        const Retangulo logico = ancora::ao_lado_do_menu(c.janela, ExeBridge::LARGURA_MENU, c.tela, minimo);
        EXPECT_EQ(ancora::em_pixels_fisicos(logico, c.tela), c.esperado);
        // Started with its least size, the calculator never reaches past the available area.
        if (c.com_minimo) {
            const Retangulo& area = c.tela.disponivel;
            EXPECT_LE(logico.x + logico.largura, area.x + area.largura);
            EXPECT_LE(logico.y + logico.altura, area.y + area.altura);
        }
    }
}

TEST(Ancora, TamanhoMinimoCabeNaTela) {
    struct Caso {
        const char* nome;
        Retangulo disponivel;  // logical
        Retangulo esperado;
    } casos[] = {
        {"1920x1080 at 100 %", {0, 0, 1920, 1040}, {0, 0, 960, 620}},
        {"1366x768 at 125 %", {0, 0, 1093, 582}, {0, 0, 960, 542}},
        {"1600x900 at 150 %", {0, 0, 1067, 570}, {0, 0, 960, 530}},
        {"1280x720 at 150 %", {0, 0, 853, 450}, {0, 0, 837, 410}},
        {"a screen Qt knows nothing of", {0, 0, 0, 0}, {0, 0, 960, 620}},
    };
    const Retangulo moldura{0, 0, 16, 40};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(ancora::tamanho_minimo({0, 0, 960, 620}, moldura, ancora::Tela{{}, c.disponivel, 1.0}), c.esperado);
    }
}
