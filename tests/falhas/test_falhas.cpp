// The store's writers under the faults a shared folder meets: a writer stopped (a laptop that
// sleeps) past the abandon time and resumed, a share whose exclusive create is not exclusive and
// whose replace leaves a gap, a full disk, a folder out of reach or refused, a data folder not
// mounted, a file vanishing during a backup, an archive made to fill the disk. In every case no
// change reported as saved is missing, no record is lost or emptied, and the user reads what
// happened.

#include "apoio.h"
#include "clinica_desktop/core/copia_seguranca.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/core/storage_ficha.h"
#include "clinica_desktop/core/trava.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <zip.h>

namespace {

using core::Json;

// Short lock times (the waits of the tests stay short) and the system's own file steps, put
// back after each test.
class Falhas : public ::testing::Test {
protected:
    void SetUp() override {
        core::TemposTrava t;
        t.espera_ms = 3000;
        t.abandono_ms = 700;
        t.renovacao_ms = 150;
        t.intervalo_ms = 10;
        t.ausente_ms = 1500;
        core::definir_tempos_trava(t);
        QDir().mkpath(base.em(QStringLiteral("ana/atendimentos/20240101_100000")));
        core::gravar_json_atomico(ficha, Json{{"nome", "Ana"}, {"cpf", "123"}});
    }
    void TearDown() override {
        core::definir_primitivas_arquivo({});
        core::definir_tempos_trava({});
    }

    apoio::BaseTemporaria base{false};
    const QString ficha = base.em(QStringLiteral("ana/ficha.json"));
    QStringList confirmadas;  // keys whose save reported success
    QStringList mensagens;    // what the user read for the saves refused

    // One screen's save of its own key, as the screens do it.
    void salvar(const QString& chave, storage::SeAusente se_ausente = storage::SeAusente::recusar) {
        try {
            storage::alterar_ficha(ficha, se_ausente, [&](Json& f) { f[core::u8(chave)] = true; });
            confirmadas << chave;
        } catch (const std::exception& e) {
            mensagens << core::mensagem_de_falha(e, QStringLiteral("(sem mensagem própria)"));
        }
    }

    // Every change reported as saved is there, the patient's own data too, and no lock or
    // temporary file was left in the folder.
    void verificar_ficha() const {
        const auto lida = core::ler_objeto_json(ficha);
        ASSERT_TRUE(lida) << "the record was lost or damaged";
        EXPECT_EQ((*lida).value("nome", ""), "Ana") << lida->dump();
        EXPECT_EQ((*lida).value("cpf", ""), "123") << lida->dump();
        for (const QString& c : confirmadas)
            EXPECT_EQ((*lida).value(core::u8(c), false), true) << "reported saved but missing: " << c.toStdString();
        EXPECT_EQ(QDir(base.em(QStringLiteral("ana"))).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("ficha.json")});
    }
};

// A share whose exclusive create overwrites a file already there (as some Samba-library
// clients do) and whose replace removes the old file before the new one takes its name.
// `na_lacuna` runs in that gap.
core::PrimitivasArquivo compartilhamento_falho(bool criacao_exclusiva, std::function<void()> na_lacuna) {
    core::PrimitivasArquivo p;
    p.criar_novo = [criacao_exclusiva](const QString& caminho, const QByteArray& bytes, bool sincronizar,
                                       plataforma::ErroSistema& erro) {
        if (!criacao_exclusiva && caminho.endsWith(QStringLiteral(".trava"))) {
            QFile f(caminho);
            return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
        }
        return plataforma::criar_arquivo_novo(QFile::encodeName(caminho).toStdString(), bytes.constData(),
                                              static_cast<std::size_t>(bytes.size()), sincronizar, erro);
    };
    p.substituir = [na_lacuna](const QString& origem, const QString& destino, plataforma::ErroSistema& erro) {
        QFile::remove(destino);
        if (na_lacuna) na_lacuna();
        if (QFile::rename(origem, destino)) return true;
        erro = plataforma::erro_sistema(EIO);
        return false;
    };
    return p;
}

char estado_do_processo(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return '?';
    const QByteArray s = f.readAll();
    const qsizetype fim = s.lastIndexOf(')');
    return fim > 0 && fim + 2 < s.size() ? s[fim + 2] : '?';
}

TEST_F(Falhas, DonoParadoAlemDoAbandonoERetomado) {
    // The other computer stops in the middle of its save, holding the lock, for longer than
    // the abandon time: its lock is taken over and five saves go through meanwhile.
    QProcess parado;
    parado.start(QStringLiteral(ESCRITOR_PARADO), {ficha, QStringLiteral("parado")});
    ASSERT_TRUE(parado.waitForReadyRead(10000));
    ASSERT_EQ(parado.readLine().trimmed(), "lido");
    while (estado_do_processo(parado.processId()) != 'T') QThread::msleep(5);
    for (int i = 0; i < 5; ++i) salvar(QStringLiteral("aqui_%1").arg(i));
    EXPECT_EQ(confirmadas.size(), 5) << mensagens.join(u'\n').toStdString();

    // Resumed, it finds its lock gone: it must not write its stale version over the five, but
    // apply its change again on the record as it is now.
    ::kill(static_cast<pid_t>(parado.processId()), SIGCONT);
    ASSERT_TRUE(parado.waitForFinished(20000));
    const QByteArray saida = parado.readAll();
    ASSERT_EQ(parado.exitCode(), 0) << saida.toStdString();
    EXPECT_TRUE(saida.split('\n').contains("ok 2")) << "the change was applied once more, on a fresh read: " << saida.toStdString();
    confirmadas << QStringLiteral("parado");
    verificar_ficha();
}

TEST_F(Falhas, CriacaoNaoExclusivaNaoPerdeAlteracoes) {
    core::definir_primitivas_arquivo(compartilhamento_falho(false, {}));
    // A holds the lock and has read the record; B's create "succeeds" over A's lock, and B saves
    // and releases while A is still working. A's commit must notice and start over.
    std::promise<void> a_leu, b_terminou;
    auto b_pronto = b_terminou.get_future();
    int vezes_a = 0;
    std::thread a([&] {
        storage::alterar_ficha(ficha, storage::SeAusente::recusar, [&](Json& f) {
            f["a"] = true;
            if (++vezes_a == 1) {
                a_leu.set_value();
                b_pronto.wait_for(std::chrono::seconds(20));
            }
        });
    });
    a_leu.get_future().wait();
    salvar(QStringLiteral("b"));
    b_terminou.set_value();
    a.join();
    confirmadas << QStringLiteral("a");
    EXPECT_EQ(vezes_a, 2);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u'\n').toStdString();
    verificar_ficha();
}

TEST_F(Falhas, SubstituicaoComLacunaNaoRecriaAFicha) {
    // While A's replace has removed the record and not yet put the new one in its place, B (not
    // held back: the create is not exclusive) books an appointment. B must wait for the record,
    // not start one from nothing.
    std::thread b;
    std::atomic<bool> primeira{true};
    core::definir_primitivas_arquivo(compartilhamento_falho(false, [&] {
        if (!primeira.exchange(false)) return;
        b = std::thread([&] {
            try {
                storage::alterar_ficha(ficha, storage::SeAusente::criar, [](Json& f) {
                    auto& lista = f["agendamentos"];
                    if (!lista.is_array()) lista = Json::array();
                    lista.push_back(Json{{"data", "2024-03-15"}, {"hora", "14:00"}});
                });
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
        });
        QThread::msleep(300);
    }));
    salvar(QStringLiteral("a"));
    b.join();
    verificar_ficha();
    const auto lida = core::ler_objeto_json(ficha);
    ASSERT_TRUE(lida);
    EXPECT_EQ((*lida)["agendamentos"].size(), 1u) << lida->dump();
}

TEST_F(Falhas, AgendamentoParaFichaSumidaNaoCriaFichaSoComEle) {
    // The record is gone but the patient's folder still holds their sessions: a booking waits
    // for it, then refuses, and writes nothing.
    QFile::remove(ficha);
    salvar(QStringLiteral("agendamentos"), storage::SeAusente::criar);
    EXPECT_TRUE(confirmadas.isEmpty());
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(mensagens[0].startsWith(QStringLiteral("O prontuário deste paciente (ficha.json) não foi encontrado")))
        << mensagens[0].toStdString();
    EXPECT_FALSE(QFile::exists(ficha));
    EXPECT_EQ(QDir(base.em(QStringLiteral("ana"))).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

TEST_F(Falhas, FichaJaVistaQueSomeNuncaEhRefeitaDoNada) {
    // A patient folder that holds only the record: nothing in the folder says that the record
    // should be there, but this program read it a moment ago. While it is missing (a replace
    // in flight on the share), no writer starts from an empty object.
    const QString pasta = storage::caminho_dados(base.caminho(), {QStringLiteral("pacientes/bia")});
    const QString ficha_bia = storage::ficha_path(base.caminho(), QStringLiteral("bia"));
    core::gravar_json_atomico(ficha_bia, Json{{"nome", "Bia"}, {"cpf", "456"}, {"agendamentos", Json::array()}});
    ASSERT_EQ(storage::ler_ficha(ficha_bia).estado, storage::EstadoFicha::objeto);
    const QString escondida = ficha_bia + QStringLiteral(".fora");

    const struct {
        const char* nome;
        std::function<void()> gravar;
    } gravadores[] = {
        {"a agenda",
         [&] {
             storage::alterar_ficha(ficha_bia, storage::SeAusente::criar,
                                    [](Json& f) { f["agendamentos"].push_back(Json{{"data", "10/03/2030"}}); });
         }},
        {"o formulário",
         [&] { storage::salvar_ficha_formulario(base.caminho(), {QStringLiteral("Bia"), QStringLiteral("456"), {}, {}, {}, {}}); }},
    };
    for (const auto& g : gravadores) {
        SCOPED_TRACE(g.nome);
        // Gone for good: refused with the user's message after the wait, nothing written.
        ASSERT_TRUE(QFile::rename(ficha_bia, escondida));
        try {
            g.gravar();
            ADD_FAILURE() << "rebuilt the record";
        } catch (const storage::FichaAusente& e) {
            EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("O prontuário deste paciente (ficha.json) não foi encontrado")))
                << e.mensagem().toStdString();
        }
        EXPECT_EQ(QDir(pasta).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("ficha.json.fora")});
        // Back within the wait: the save goes onto the record as it is.
        std::thread volta([&] {
            QThread::msleep(300);
            QFile::rename(escondida, ficha_bia);
        });
        g.gravar();
        volta.join();
        const auto lida = core::ler_objeto_json(ficha_bia);
        ASSERT_TRUE(lida);
        EXPECT_EQ(lida->value("cpf", ""), "456") << lida->dump();
        EXPECT_EQ(lida->at("agendamentos").size(), 1u) << lida->dump();
    }
    // A patient whose whole folder was removed is registered afresh by the form.
    QDir(pasta).removeRecursively();
    storage::salvar_ficha_formulario(base.caminho(), {QStringLiteral("Bia"), {}, {}, {}, {}, {}});
    EXPECT_EQ(storage::ler_ficha(ficha_bia).estado, storage::EstadoFicha::objeto);
}

TEST_F(Falhas, SubstituicaoRecusadaPorArquivoAbertoEhTentadaDeNovo) {
    // The share refuses the replace while another client holds the old file open ("File
    // exists" through an SMB mount): tried again briefly, then reported in its own words.
    const struct {
        int recusas;
        bool salva;
    } casos[] = {{3, true}, {1000, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.recusas);
        auto tentativas = std::make_shared<int>(0);
        core::PrimitivasArquivo p;
        p.substituir = [c, tentativas](const QString& origem, const QString& destino, plataforma::ErroSistema& erro) {
            if (++*tentativas <= c.recusas) {
                erro = plataforma::erro_sistema(EEXIST);
                erro.tipo = plataforma::TipoErro::em_uso;
                return false;
            }
            return plataforma::substituir_arquivo(QFile::encodeName(origem).toStdString(),
                                                  QFile::encodeName(destino).toStdString(), erro);
        };
        core::definir_primitivas_arquivo(p);
        salvar(QStringLiteral("x%1").arg(c.recusas));
        core::definir_primitivas_arquivo({});
        EXPECT_EQ(confirmadas.size() == 1, c.salva);
        if (!c.salva) {
            ASSERT_EQ(mensagens.size(), 1);
            EXPECT_TRUE(mensagens[0].startsWith(QStringLiteral("O arquivo está aberto em outro computador ou programa")))
                << mensagens[0].toStdString();
            EXPECT_GT(*tentativas, 3);
        }
        verificar_ficha();
        confirmadas.clear();
        mensagens.clear();
    }
}

TEST_F(Falhas, ErrosDoSistemaTemMensagensProprias) {
    // The system refuses the new version's file for each reason in turn: the user reads a
    // message of its own, the log the system's text, and nothing is left behind.
    struct Caso {
        int codigo;
        const char* inicio_mensagem;
    };
    const Caso casos[] = {
        {ENOSPC, "Não há espaço livre no disco"},
        {EACCES, "Este computador não tem permissão para gravar"},
        {ENOTCONN, "A pasta de dados não está acessível"},
        {EROFS, "Este computador não tem permissão para gravar"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::strerror(c.codigo));
        core::PrimitivasArquivo p = compartilhamento_falho(true, {});
        auto criar = p.criar_novo;
        p.criar_novo = [criar, c](const QString& caminho, const QByteArray& bytes, bool sinc, plataforma::ErroSistema& erro) {
            if (caminho.contains(QStringLiteral(".gravando."))) {
                erro = plataforma::erro_sistema(c.codigo);
                return false;
            }
            return criar(caminho, bytes, sinc, erro);
        };
        core::definir_primitivas_arquivo(p);
        try {
            storage::alterar_ficha(ficha, storage::SeAusente::recusar, [](Json& f) { f["x"] = 1; });
            ADD_FAILURE() << "saved";
        } catch (const core::ErroArquivo& e) {
            EXPECT_TRUE(core::mensagem_de_falha(e, {}).startsWith(QString::fromUtf8(c.inicio_mensagem)))
                << core::mensagem_de_falha(e, {}).toStdString();
            EXPECT_TRUE(QString::fromUtf8(e.what()).endsWith(QString::fromLocal8Bit(std::strerror(c.codigo)))) << e.what();
        }
        core::definir_primitivas_arquivo({});
        verificar_ficha();
    }
}

TEST_F(Falhas, DiscoCheio) {
    // A real write past a file-size limit (the disk full as the process meets it).
    const QByteArray antes = [&] {
        QFile f(ficha);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    QProcess p;
    p.start(QStringLiteral(GRAVADOR_LIMITADO), {ficha});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 3);
    QString mensagem, detalhe;
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        if (l.startsWith(QStringLiteral("MENSAGEM: "))) mensagem = l.mid(10);
        if (l.startsWith(QStringLiteral("DETALHE: "))) detalhe = l.mid(9);
    }
    EXPECT_TRUE(mensagem.startsWith(QStringLiteral("Não há espaço livre no disco"))) << mensagem.toStdString();
    EXPECT_TRUE(detalhe.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << detalhe.toStdString();
    EXPECT_FALSE(detalhe.contains(QStringLiteral("Unknown error")));
    QFile f(ficha);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), antes);
    verificar_ficha();
}

// The data folder chosen on this computer is a mount point whose share is not mounted: the
// empty local folder under it must not receive the clinic's data.
TEST(PastaDeDados, SemMarcaEhRecusada) {
    apoio::BaseTemporaria base(false);
    const QString pasta = base.em(QStringLiteral("servidor/clinica"));
    QDir().mkpath(pasta);
    storage::definir_raiz_dados(base.caminho(), {pasta, storage::ModoDados::PastaEscolhida});
    storage::CamposFicha campos;
    campos.nome = QStringLiteral("Ana");
    storage::salvar_ficha_formulario(base.caminho(), campos);
    const QString id = storage::id_da_pasta(pasta);
    EXPECT_FALSE(id.isEmpty()) << "the first use leaves the marker";
    EXPECT_EQ(storage::problema_marca_pasta(base.caminho()), std::nullopt);

    // The share goes away: an empty folder is left at its path.
    ASSERT_TRUE(QDir().rename(pasta, base.em(QStringLiteral("servidor/desmontada"))));
    QDir().mkpath(pasta);
    const auto problema = storage::problema_marca_pasta(base.caminho());
    ASSERT_TRUE(problema);
    EXPECT_TRUE(problema->contains(QStringLiteral("a pasta compartilhada não está conectada"))) << problema->toStdString();
    campos.cpf = QStringLiteral("123");
    try {
        storage::salvar_ficha_formulario(base.caminho(), campos);
        ADD_FAILURE() << "saved into the unmounted folder";
    } catch (const storage::PastaDeDadosSemMarca& e) {
        EXPECT_EQ(e.mensagem(), *problema);
    }
    EXPECT_EQ(QDir(pasta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});

    // Mounted again: the writes go on.
    QDir(pasta).removeRecursively();
    ASSERT_TRUE(QDir().rename(base.em(QStringLiteral("servidor/desmontada")), pasta));
    storage::salvar_ficha_formulario(base.caminho(), campos);
    EXPECT_EQ(storage::load_patient_profile(base.caminho(), QStringLiteral("ana"))["cpf"], "123");
    EXPECT_EQ(storage::id_da_pasta(pasta), id);
}

// A backup while records are replaced and deleted: a file gone for a moment is copied, a file
// gone for good is left out and named; the backup itself succeeds and names the folder's id.
TEST(CopiaComArquivosSumindo, ContinuaENomeiaOsQueFaltaram) {
    QTemporaryDir raiz;
    const QDir r(raiz.path());
    const QString dados = r.filePath(QStringLiteral("dados_local"));
    const QString copias = r.filePath(QStringLiteral("copias"));
    QDir().mkpath(copias);
    const QString ana = dados + QStringLiteral("/pacientes/ana/ficha.json");
    const QString bia = dados + QStringLiteral("/pacientes/bia/ficha.json");
    QDir().mkpath(QFileInfo(ana).absolutePath());
    QDir().mkpath(QFileInfo(bia).absolutePath());
    core::gravar_json_atomico(dados + QStringLiteral("/identificacao_clinica.json"), Json{{"id", "abc-123"}});
    core::gravar_json_atomico(ana, Json{{"nome", "Ana"}});
    core::gravar_json_atomico(bia, Json{{"nome", "Bia"}});
    const QString fora = r.filePath(QStringLiteral("ana_em_substituicao.json"));
    copia::definir_ao_copiar([&](int tentativa, copia::EtapaCopia etapa) {
        if (tentativa == 1 && etapa == copia::EtapaCopia::Ler) {
            // Ana's record in the gap of a replace; Bia's deleted on another computer.
            QFile::rename(ana, fora);
            QFile::remove(bia);
        } else if (tentativa == 2 && etapa == copia::EtapaCopia::Listar) {
            QFile::rename(fora, ana);
        }
    });
    const copia::CopiaFeita feita = copia::criar_copia(dados, copias);
    copia::definir_ao_copiar({});
    EXPECT_EQ(feita.ignorados, QStringList{QStringLiteral("pacientes/bia/ficha.json")});
    EXPECT_EQ(feita.id_pasta, QStringLiteral("abc-123"));
    EXPECT_EQ(feita.arquivos, 2);
    const auto restaurada = copia::restaurar_copia(feita.arquivo, r.filePath(QStringLiteral("restaurada")));
    EXPECT_EQ(restaurada.id_pasta, QStringLiteral("abc-123"));
    EXPECT_EQ(core::ler_objeto_json(restaurada.pasta + QStringLiteral("/pacientes/ana/ficha.json")).value_or(Json())["nome"], "Ana");
}

// An archive that looks like a backup but expands 20 MB of zeros from a few kilobytes.
TEST(CopiaBomba, EhRecusadaSemGravarNada) {
    QTemporaryDir raiz;
    const QString arquivo = QDir(raiz.path()).filePath(QStringLiteral("copia_clinica_20240101_100000.zip"));
    int erro = 0;
    zip_t* z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    ASSERT_TRUE(z);
    const std::string zeros(20 * 1024 * 1024, '\0');
    const std::string marca = R"({"programa": "clinica_desktop", "formato": 1})";
    zip_file_add(z, "dados_local/pacientes/ana/ficha.json", zip_source_buffer(z, zeros.data(), zeros.size(), 0), 0);
    zip_file_add(z, "copia_clinica.json", zip_source_buffer(z, marca.data(), marca.size(), 0), 0);
    ASSERT_EQ(zip_close(z), 0);
    ASSERT_LT(QFileInfo(arquivo).size(), 200 * 1024);

    const QString destino = QDir(raiz.path()).filePath(QStringLiteral("restaurada"));
    try {
        copia::restaurar_copia(arquivo, destino);
        ADD_FAILURE() << "restored";
    } catch (const copia::ErroCopia& e) {
        EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("A cópia contém um arquivo que se expandiria muito além do normal")))
            << e.mensagem().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(destino));
    EXPECT_FALSE(QFileInfo::exists(destino + QStringLiteral(".parcial")));
}

}  // namespace
