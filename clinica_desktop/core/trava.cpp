#include "clinica_desktop/core/trava.h"

#include "clinica_desktop/plataforma/processos.h"
#include "comum/log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace core {

namespace {

const QString kSufixo = QStringLiteral(".trava");
// A lock being taken over is first renamed to "<lock>.abandonada.<computer>.<process>.<random>".
const QString kSufixoAbandonada = QStringLiteral(".trava.abandonada.");
// A waiter's place in the queue: "<lock>.fila.<computer>.<process>.<random>", an empty file.
const QString kSufixoFila = QStringLiteral(".trava.fila.");
// How long a newcomer lets the waiters it found queued go first, at most (a waiter that
// crashed leaves its place behind), and after how long a place counts as left behind.
constexpr int kCortesiaMaximaMs = 1500;
constexpr qint64 kFilaAbandonadaSegundos = 60;

std::mutex& trava_tempos() {
    static std::mutex m;
    return m;
}
TemposTrava& tempos_atuais() {
    static TemposTrava t;
    return t;
}
std::function<void(EtapaEspera)>& ao_esperar_atual() {
    static std::function<void(EtapaEspera)> f;
    return f;
}

// Tells the program a wait began, goes on or ended (the window keeps painting meanwhile).
class AvisoEspera {
public:
    ~AvisoEspera() {
        if (m_comecou) avisar(EtapaEspera::Fim);
    }
    // One pause of `ms` of a waiter.
    void pausa(int ms) {
        if (!m_comecou) {
            m_comecou = true;
            avisar(EtapaEspera::Inicio);
        }
        avisar(EtapaEspera::Durante);
        QThread::msleep(static_cast<unsigned long>(std::max(ms, 1)));
    }

private:
    static void avisar(EtapaEspera e) {
        std::function<void(EtapaEspera)> f;
        {
            const std::lock_guard<std::mutex> g(trava_tempos());
            f = ao_esperar_atual();
        }
        if (!f) return;
        try {
            f(e);
        } catch (...) {
            // A failure of the window's feedback must not stop the save.
        }
    }
    bool m_comecou = false;
};

// The pause before a waiter's next look: doubled at each look up to four times the base, plus
// a random part, so two waiters of one lock do not keep meeting.
int pausa_da_vez(const TemposTrava& t, int vez) {
    const int base = std::max(t.intervalo_ms, 1);
    const int fator = 1 << std::min(vez, 2);
    return base * fator / 2 + static_cast<int>(QRandomGenerator::global()->bounded(base * fator / 2 + 1));
}

QString aleatorio() { return QString::number(QRandomGenerator::global()->generate64() & 0xffffffffffffULL, 36); }

QByteArray ler_tudo(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Who holds a lock, read from its content; empty fields when it cannot be read (a lock being
// written at this very moment).
struct Dono {
    QString computador;
    qint64 processo = 0;
    QString id;
};

Dono dono_de(const QByteArray& conteudo) {
    Dono d;
    const auto j = analisar_json_opcional(conteudo);
    if (!j || !j->is_object()) return d;
    d.computador = texto_json(*j, "computador");
    d.id = texto_json(*j, "id");
    const auto p = j->find("processo");
    if (p != j->end() && p->is_number_integer()) d.processo = p->get<qint64>();
    return d;
}

// A lock of this computer whose process has ended can be taken over at once.
bool processo_terminou(const Dono& d) {
    return d.computador == nome_computador() && d.processo > 0 &&
           d.processo != QCoreApplication::applicationPid() && !plataforma::processo_existe(d.processo);
}

QString mensagem_ocupado(const QString& descricao, const Dono& d) {
    if (d.computador.isEmpty())
        return QStringLiteral("%1 está sendo alterado em outro computador; tente de novo.").arg(descricao);
    if (d.computador == nome_computador())
        return QStringLiteral("%1 está sendo alterado por outro programa deste computador; tente de novo.").arg(descricao);
    return QStringLiteral("%1 está sendo alterado em outro computador (%2); tente de novo.").arg(descricao, d.computador);
}

}  // namespace

void definir_ao_esperar(std::function<void(EtapaEspera)> ao_esperar) {
    const std::lock_guard<std::mutex> g(trava_tempos());
    ao_esperar_atual() = std::move(ao_esperar);
}

void definir_tempos_trava(const TemposTrava& tempos) {
    const std::lock_guard<std::mutex> g(trava_tempos());
    tempos_atuais() = tempos;
}

TemposTrava tempos_trava() {
    const std::lock_guard<std::mutex> g(trava_tempos());
    return tempos_atuais();
}

QString caminho_da_trava(const QString& caminho) { return caminho + kSufixo; }

bool eh_nome_de_trava(const QString& nome) {
    return nome.endsWith(kSufixo) || nome.contains(kSufixoAbandonada) || nome.contains(kSufixoFila);
}

namespace {

// First come, first served, well enough: a writer that finds others waiting for a lock lets
// them go first (for a moment at most), and a writer that has to wait leaves its place in the
// queue for later arrivals to see. So a computer that saves again and again cannot keep
// taking the lock back from one that is waiting.
class LugarNaFila {
public:
    explicit LugarNaFila(const QString& trava) : m_trava(trava) {
        m_pasta = QFileInfo(trava).absoluteDir();
        m_filtro = QFileInfo(trava).fileName() + QStringLiteral(".fila.*");
        m_a_frente = outros();
    }
    ~LugarNaFila() {
        if (!m_meu.isEmpty()) QFile::remove(m_meu);
    }
    // Takes a place, once.
    void entrar() {
        if (!m_meu.isEmpty()) return;
        const QString nome = m_trava + QStringLiteral(".fila.") + nome_computador() + u'.' +
                             QString::number(QCoreApplication::applicationPid()) + u'.' + aleatorio();
        plataforma::ErroSistema erro;
        if (criar_arquivo_novo(nome, {}, false, erro)) m_meu = nome;
    }
    // Whether waiters found queued on arrival are still waiting (and deserve the turn).
    bool ha_quem_esperava(qint64 esperado_ms) {
        if (m_a_frente.isEmpty() || esperado_ms >= kCortesiaMaximaMs) return false;
        const QStringList agora = outros();
        QStringList ainda;
        for (const QString& n : std::as_const(m_a_frente))
            if (agora.contains(n)) ainda << n;
        m_a_frente = ainda;
        return !m_a_frente.isEmpty();
    }

private:
    // The places of others, without the ones left behind (removed on the way).
    QStringList outros() const {
        QStringList nomes;
        const QDateTime agora = QDateTime::currentDateTime();
        for (const QFileInfo& info : m_pasta.entryInfoList({m_filtro}, QDir::Files | QDir::Hidden | QDir::System)) {
            if (!m_meu.isEmpty() && info.fileName() == QFileInfo(m_meu).fileName()) continue;
            const QStringList partes = info.fileName().mid(m_filtro.size() - 1).split(u'.');
            const bool deste_computador_morto = partes.size() == 3 && partes[0] == nome_computador() &&
                                                partes[1].toLongLong() != QCoreApplication::applicationPid() &&
                                                !plataforma::processo_existe(partes[1].toLongLong());
            if (deste_computador_morto || std::abs(info.lastModified().secsTo(agora)) > kFilaAbandonadaSegundos) {
                QFile::remove(info.absoluteFilePath());
                continue;
            }
            nomes << info.fileName();
        }
        return nomes;
    }
    QString m_trava, m_meu, m_filtro;
    QDir m_pasta;
    QStringList m_a_frente;
};

}  // namespace

struct TravaArquivo::Estado {
    QString trava;
    QString id;
    QByteArray conteudo(int renovacao) const {
        Json j = Json::object();
        j["computador"] = u8(nome_computador());
        j["processo"] = static_cast<qint64>(QCoreApplication::applicationPid());
        j["desde"] = u8(desde);
        j["id"] = u8(id);
        j["renovacao"] = renovacao;
        return serializar_json(j);
    }
    QString desde;

    // The renewing thread and how it is told to stop.
    std::thread renovador;
    std::mutex m;
    std::condition_variable cv;
    bool parar = false;

    // Rewrites the lock while it is still this holder's, so waiters see it alive.
    void renovar(int intervalo_ms) {
        int n = 0;
        std::unique_lock<std::mutex> g(m);
        while (!cv.wait_for(g, std::chrono::milliseconds(intervalo_ms), [this] { return parar; })) {
            if (dono_de(ler_tudo(trava)).id != id) return;  // taken over: it is no longer ours
            QFile f(trava);
            if (!f.open(QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Truncate)) return;
            f.write(conteudo(++n));
        }
    }
};

TravaArquivo::TravaArquivo(const QString& caminho, const QString& descricao) : d(std::make_unique<Estado>()) {
    const TemposTrava t = tempos_trava();
    d->trava = caminho_da_trava(caminho);
    d->id = aleatorio();
    d->desde = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));

    QElapsedTimer relogio;
    relogio.start();
    AvisoEspera aviso;
    LugarNaFila fila(d->trava);
    QByteArray visto;            // the lock's content as last seen
    qint64 visto_desde = 0;      // since when (on this clock) it has stayed that way
    int falhas_sem_trava = 0;    // creates refused while no lock was there
    int vez = 0;                 // looks so far, for the growing pause
    Dono ultimo_dono;            // the holder last read whole (a renewal rewrites the file in place,
                                 // so a read can meet it empty or cut)
    for (;; ++vez) {
        if (fila.ha_quem_esperava(relogio.elapsed())) {
            // Others were already waiting when this writer came: their turn first.
            fila.entrar();
            aviso.pausa(pausa_da_vez(t, vez));
            continue;
        }
        const QByteArray c = d->conteudo(0);
        plataforma::ErroSistema erro;
        if (criar_arquivo_novo(d->trava, c, false, erro)) {
            // Read back: a client that does not honour the exclusive create lets two writers both
            // "create" the lock, and only the one whose id is in it holds it.
            const QByteArray lido = ler_tudo(d->trava);
            if (dono_de(lido).id == d->id) break;
            comum::log_linha(QStringLiteral("[TRAVA] A trava %1 foi criada também por outro computador; aguardando")
                                 .arg(QDir::toNativeSeparators(d->trava)));
        } else if (erro.tipo != plataforma::TipoErro::ja_existe && erro.tipo != plataforma::TipoErro::outro) {
            // A full disk, a folder out of reach or no permission: waiting would not help.
            lancar_erro_de_gravacao(QStringLiteral("não foi possível criar a trava %1").arg(d->trava), erro);
        } else {
            const QFileInfo info(d->trava);
            if (!info.exists()) {
                // Released between the attempt and the look, or the folder refuses new files.
                if (++falhas_sem_trava > 3 || !info.absoluteDir().exists())
                    lancar_erro_de_gravacao(QStringLiteral("não foi possível criar a trava %1").arg(d->trava), erro);
                continue;
            }
        }
        falhas_sem_trava = 0;
        fila.entrar();
        const QByteArray conteudo = ler_tudo(d->trava);
        if (conteudo != visto || visto_desde == 0) {
            visto = conteudo;
            visto_desde = relogio.elapsed() + 1;
        }
        const Dono dono = dono_de(conteudo);
        if (!dono.computador.isEmpty()) ultimo_dono = dono;
        const bool abandonada = processo_terminou(dono) || relogio.elapsed() + 1 - visto_desde >= t.abandono_ms;
        if (abandonada) {
            // Renamed away first, so two waiters cannot both remove it: only one rename of it
            // succeeds. A lock renamed by mistake (a new holder's, created meanwhile) goes back.
            const QString lapide = d->trava + QStringLiteral(".abandonada.") + nome_computador() + u'.' +
                                   QString::number(QCoreApplication::applicationPid()) + u'.' + aleatorio();
            if (QFile::rename(d->trava, lapide)) {
                if (ler_tudo(lapide) == visto || !QFile::rename(lapide, d->trava)) QFile::remove(lapide);
                // A removal that a network share refused leaves a renamed lock behind; those older
                // than a minute are removed at the next takeover.
                const QDir pasta = QFileInfo(d->trava).absoluteDir();
                const QDateTime agora = QDateTime::currentDateTime();
                for (const QFileInfo& velha : pasta.entryInfoList({QFileInfo(d->trava).fileName() + QStringLiteral(".abandonada.*")},
                                                                  QDir::Files | QDir::Hidden | QDir::System))
                    if (std::abs(velha.lastModified().secsTo(agora)) > kFilaAbandonadaSegundos)
                        QFile::remove(velha.absoluteFilePath());
                comum::log_linha(QStringLiteral("[TRAVA] Trava abandonada de %1 assumida: %2")
                                     .arg(dono.computador.isEmpty() ? QStringLiteral("?") : dono.computador,
                                          QDir::toNativeSeparators(d->trava)));
            }
            visto_desde = 0;
            continue;
        }
        if (relogio.elapsed() >= t.espera_ms) {
            throw ArquivoOcupado(mensagem_ocupado(descricao, ultimo_dono),
                                 QStringLiteral("%1 está em uso por %2 (processo %3); nada foi gravado")
                                     .arg(QFileInfo(caminho).fileName(),
                                          ultimo_dono.computador.isEmpty() ? QStringLiteral("?") : ultimo_dono.computador)
                                     .arg(ultimo_dono.processo)
                                     .toStdString());
        }
        aviso.pausa(pausa_da_vez(t, vez));
    }
    d->renovador = std::thread([e = d.get(), ms = t.renovacao_ms] { e->renovar(ms); });
}

TravaArquivo::~TravaArquivo() {
    {
        const std::lock_guard<std::mutex> g(d->m);
        d->parar = true;
    }
    d->cv.notify_all();
    if (d->renovador.joinable()) d->renovador.join();
    // Removed only while it is still this holder's: one taken over belongs to someone else.
    // On Windows a waiter reading it at this very moment makes the removal fail: try again
    // briefly rather than leave it to be taken over as abandoned.
    for (int vez = 0; vez < 20 && dono_de(ler_tudo(d->trava)).id == d->id && !QFile::remove(d->trava); ++vez)
        QThread::msleep(10);
}

bool TravaArquivo::ainda_minha() const {
    // The renewing thread rewrites the file in place; while it is held here, the file is whole.
    const std::lock_guard<std::mutex> g(d->m);
    return dono_de(ler_tudo(d->trava)).id == d->id;
}

QString mensagem_de_falha(const std::exception& e, const QString& padrao) {
    if (const auto* p = dynamic_cast<const ErroParaUsuario*>(&e); p && !p->mensagem().isEmpty()) return p->mensagem();
    return padrao;
}

LeituraArquivo ler_arquivo(const QString& caminho) {
    LeituraArquivo l;
    // A link in the data tree is not the patient's file: it is skipped, and a writer is refused
    // before it reads (its lock cannot be created there).
    if (ignorar_atalho(caminho)) return l;
    const QFileInfo info(caminho);
    if (!info.exists() && !info.isSymLink()) return l;
    l.existe = true;
    QFile f(caminho);
    if (!info.isFile() || !f.open(QIODevice::ReadOnly)) {
        l.inteira = false;
        return l;
    }
    l.bytes = f.readAll();
    l.inteira = f.error() == QFileDevice::NoError;
    return l;
}

namespace {

// The commit found its lock taken over or the file changed since it was read.
struct VersaoMudou {
    QString motivo;
};

// Whether a write of `caminho` is in flight: a temporary file of it is in its folder.
bool gravacao_em_curso(const QString& caminho) {
    const QFileInfo info(caminho);
    const QStringList filtro{info.fileName() + QStringLiteral(".gravando.*")};
    return !info.absoluteDir().entryList(filtro, QDir::Files | QDir::Hidden | QDir::System).isEmpty();
}

// Reads `caminho`; when it is missing but should be there, waits a moment for it to come back.
LeituraArquivo ler_esperando(const QString& caminho, const std::function<bool()>& deve_existir,
                             const TemposTrava& t) {
    LeituraArquivo lida = ler_arquivo(caminho);
    if (lida.existe) return lida;
    if (!gravacao_em_curso(caminho) && !(deve_existir && deve_existir())) return lida;
    QElapsedTimer relogio;
    relogio.start();
    while (!lida.existe && relogio.elapsed() < t.ausente_ms) {
        QThread::msleep(static_cast<unsigned long>(std::max(t.intervalo_ms, 1)));
        lida = ler_arquivo(caminho);
    }
    if (lida.existe)
        comum::log_linha(QStringLiteral("[TRAVA] %1 reapareceu após %2 ms (substituição em curso)")
                             .arg(QDir::toNativeSeparators(caminho))
                             .arg(relogio.elapsed()));
    return lida;
}

}  // namespace

std::optional<QByteArray> alterar_sob_trava(
    const QString& caminho, const QString& descricao,
    const std::function<std::optional<QByteArray>(const LeituraArquivo& lida)>& novo_conteudo,
    const std::function<bool()>& deve_existir) {
    constexpr int kTentativas = 5;
    QString motivo;
    for (int tentativa = 1; tentativa <= kTentativas; ++tentativa) {
        const TravaArquivo trava(caminho, descricao);
        const LeituraArquivo lida = ler_esperando(caminho, deve_existir, tempos_trava());
        const std::optional<QByteArray> novo = novo_conteudo(lida);
        if (!novo) return std::nullopt;
        try {
            gravar_arquivo_atomico(caminho, *novo, [&] {
                // The fence: nothing replaces the file unless this writer still holds the lock
                // and the file is still the version its change was made on.
                if (!trava.ainda_minha()) throw VersaoMudou{QStringLiteral("a trava foi assumida por outro")};
                if (ler_arquivo(caminho) != lida) throw VersaoMudou{QStringLiteral("o arquivo mudou desde a leitura")};
            });
            return novo;
        } catch (const VersaoMudou& v) {
            motivo = v.motivo;
            comum::log_linha(QStringLiteral("[TRAVA] Gravação de %1 refeita (%2), tentativa %3")
                                 .arg(QDir::toNativeSeparators(caminho), motivo)
                                 .arg(tentativa));
        }
    }
    throw ArquivoOcupado(
        QStringLiteral("%1 foi alterado em outro computador enquanto era gravado; nada foi gravado. Tente de novo.")
            .arg(descricao),
        QStringLiteral("%1 não foi gravado após %2 tentativas: %3").arg(caminho).arg(kTentativas).arg(motivo).toStdString());
}

}  // namespace core
