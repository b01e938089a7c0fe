#include "clinica_desktop/core/trava.h"

#include "clinica_desktop/plataforma/processos.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace core {

namespace {

const QString kSufixo = QStringLiteral(".trava");
// A lock being taken over is first renamed to "<lock>.abandonada.<computer>.<process>.<random>".
const QString kSufixoAbandonada = QStringLiteral(".trava.abandonada.");

std::mutex& trava_tempos() {
    static std::mutex m;
    return m;
}
TemposTrava& tempos_atuais() {
    static TemposTrava t;
    return t;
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

void definir_tempos_trava(const TemposTrava& tempos) {
    const std::lock_guard<std::mutex> g(trava_tempos());
    tempos_atuais() = tempos;
}

TemposTrava tempos_trava() {
    const std::lock_guard<std::mutex> g(trava_tempos());
    return tempos_atuais();
}

QString caminho_da_trava(const QString& caminho) { return caminho + kSufixo; }

bool eh_nome_de_trava(const QString& nome) { return nome.endsWith(kSufixo) || nome.contains(kSufixoAbandonada); }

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
    QByteArray visto;            // the lock's content as last seen
    qint64 visto_desde = 0;      // since when (on this clock) it has stayed that way
    int falhas_sem_trava = 0;    // creates refused while no lock was there
    Dono ultimo_dono;            // the holder last read whole (a renewal rewrites the file in place,
                                 // so a read can meet it empty or cut)
    for (;;) {
        QFile nova(d->trava);
        if (nova.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            const QByteArray c = d->conteudo(0);
            const bool ok = nova.write(c) == c.size() && nova.flush();
            nova.close();
            if (!ok) {
                QFile::remove(d->trava);
                throw ErroArquivo(QStringLiteral("não foi possível criar a trava %1").arg(d->trava).toStdString());
            }
            break;
        }
        const QFileInfo info(d->trava);
        if (!info.exists()) {
            // Released between the attempt and the look, or the folder refuses new files.
            if (++falhas_sem_trava > 3 || !info.absoluteDir().exists())
                throw ErroArquivo(
                    QStringLiteral("não foi possível criar a trava %1: %2").arg(d->trava, nova.errorString()).toStdString());
            continue;
        }
        falhas_sem_trava = 0;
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
        QThread::msleep(static_cast<unsigned long>(t.intervalo_ms));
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

QString mensagem_de_falha(const std::exception& e, const QString& padrao) {
    if (const auto* ocupado = dynamic_cast<const ArquivoOcupado*>(&e)) return ocupado->mensagem();
    return padrao;
}

}  // namespace core
