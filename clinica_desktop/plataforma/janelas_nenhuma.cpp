// Systems without a window system we can drive (neither Win32 nor X11): windows of other
// processes cannot be found nor placed.
#include "clinica_desktop/plataforma/janelas.h"

namespace plataforma {

struct Janelas::Dados {};

namespace {
[[noreturn]] void indisponivel() { throw ErroJanela("Posicionamento de janelas indisponível neste sistema"); }
}  // namespace

Janelas::Janelas() = default;
Janelas::~Janelas() = default;

bool Janelas::disponivel() const { return false; }
JanelaId Janelas::janela_visivel_do_processo(std::int64_t) { indisponivel(); }
void Janelas::restaurar(JanelaId) { indisponivel(); }
Retangulo Janelas::retangulo(JanelaId) { indisponivel(); }
void Janelas::posicionar_e_mostrar(JanelaId, const Retangulo&) { indisponivel(); }
void Janelas::mover(JanelaId, const Retangulo&) { indisponivel(); }
void Janelas::tamanho_tela(int&, int&) { indisponivel(); }
void Janelas::manter_acima_de(JanelaId, JanelaId) { indisponivel(); }
void Janelas::trazer_para_frente(JanelaId) { indisponivel(); }

}  // namespace plataforma
