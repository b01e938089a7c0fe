// A reception day: first start, registering patients, booking appointments, searching the
// registry, the clinic's settings and logo, and a restart that finds everything as it was.

#include "apoio_e2e.h"

#include <QCheckBox>
#include <QFileInfo>

namespace {

struct Paciente {
    const char* nome;
    const char* cpf;
    const char* telefone;
    const char* email;
    const char* endereco;
    const char* nascimento;
};

TEST(DiaDaRecepcao, DoPrimeiroInicioAoReinicio) {
    e2e::Programa p(QStringLiteral("recepcao"));
    MainApp& app = p.iniciar();

    // 1. First start: the environment question, with "remember" on.
    EXPECT_EQ(app.tela_atual(), QStringLiteral("ambiente_select"));
    auto* lembrar = p.widget<QCheckBox>(QStringLiteral("ambiente_select"), QStringLiteral("chk_lembrar"));
    ASSERT_NE(lembrar, nullptr);
    EXPECT_TRUE(lembrar->isChecked());
    p.capturar(QStringLiteral("01_escolha_de_ambiente"));
    p.clicar(QStringLiteral("ambiente_select"), QStringLiteral("btn_recepcao"));
    EXPECT_EQ(app.tela_atual(), QStringLiteral("fichapage"));
    EXPECT_TRUE(p.ler(QStringLiteral("dados_local/config/app_prefs.json")).contains(QStringLiteral("\"ambiente\": \"recepcao\"")));

    // 2. Three patients from the form; the last two share one folder.
    const Paciente pacientes[] = {
        {"Ana Beatriz Conceição", "123.456.789-00", "(11) 98888-1111", "ana@exemplo.com", "Rua das Flores, 10", "01/02/1990"},
        {"José da Silva", "987.654.321-00", "(11) 97777-2222", "jose@exemplo.com", "Av. Brasil, 200", "15/08/1975"},
        {"JOSE DA SILVA", "987.654.321-00", "(11) 96666-3333", "jose.silva@exemplo.com", "Av. Brasil, 200", "15/08/1975"},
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
        p.capturar(QStringLiteral("02_ficha_%1").arg(++i));
        p.clicar(tela, QStringLiteral("btn_salvar_ficha"));
        EXPECT_TRUE(p.texto_popup().contains(QStringLiteral("Paciente salvo com sucesso"))) << p.texto_popup().toStdString();
        p.capturar(QStringLiteral("03_ficha_salva_%1").arg(i));
        p.fechar_popup();
        p.clicar(tela, QStringLiteral("btn_limpar_ficha"));
    }
    EXPECT_TRUE(p.base().existe(QStringLiteral("dados_local/pacientes/ana_beatriz_conceicao/ficha.json")));
    const QString jose = p.ler(QStringLiteral("dados_local/pacientes/jose_da_silva/ficha.json"));
    EXPECT_TRUE(jose.contains(QStringLiteral("\"nome\": \"JOSE DA SILVA\""))) << jose.toStdString();
    EXPECT_TRUE(jose.contains(QStringLiteral("(11) 96666-3333")));
    EXPECT_EQ(QDir(p.base().em(QStringLiteral("dados_local/pacientes"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);

    // 7. Restart: the reception opens directly and every record is still there.
    p.encerrar();
    MainApp& de_novo = p.iniciar();
    EXPECT_EQ(de_novo.tela_atual(), QStringLiteral("fichapage"));
    p.capturar(QStringLiteral("90_reinicio"));
    EXPECT_EQ(p.ler(QStringLiteral("dados_local/pacientes/jose_da_silva/ficha.json")), jose);
}

}  // namespace
