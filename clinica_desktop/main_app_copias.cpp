// This computer's data folder (chosen on the environment screen, telas::TelaAmbiente) and the clinic's backups
// (the settings screen): choosing the folders, a backup now or once a day, and restoring one.

#include "clinica_desktop/core/copia_seguranca.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/main_app.h"
#include "clinica_desktop/telas/ambiente/tela_ambiente.h"
#include "clinica_desktop/telas/apoio.h"
#include "comum/log.h"

#include <QAbstractButton>
#include <atomic>
#include <QPointer>
#include <QCloseEvent>
#include <QVBoxLayout>
#include <QDialog>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <memory>

namespace {

// Switches the data folder, and makes, restores and reports backups. Each backup or restore takes
// its paths on the window's thread, works in a QThread that leaves its outcome in a shared object,
// and is reported by a finished handler back on the window's thread. _thread_copia is tested
// before a new run starts, and _copia_parar reaches the stop flag of a manual run. A restore is
// unpacked into a folder of its own, then the user is asked, and a yes goes through
// usar_pasta_dados, which restarts the program.
const QString kConfig = QStringLiteral("configpage");
const QString kTituloPasta = QStringLiteral("Pasta de dados");
const QString kTituloCopia = QStringLiteral("Cópia de segurança");

QString nativo(const QString& p) { return QDir::toNativeSeparators(p); }

// A backup's own message when it has one, else the exception's text.
QString erro_de_copia(const std::exception& e) {
    // The exception arrives by reference, so its real type survives and the cast can find a backup
    // error behind the std::exception.
    if (const auto* c = dynamic_cast<const copia::ErroCopia*>(&e)) return c->mensagem();
    return QString::fromUtf8(e.what());
}

using telas::apoio::CursorOcupado;

}  // namespace

// ---- this computer's data folder ---------------------------------------------------------

void MainApp::usar_pasta_dados(const QString& pasta) {
    const storage::RaizDados atual = storage::raiz_dados(m_base);
    // An empty `pasta` stands for the local data root. `nova` is the resolved path used to compare
    // and to show, while escolher_pasta_dados below still receives the empty value.
    const QString nova = pasta.isEmpty() ? storage::raiz_local(m_base).caminho : QDir::cleanPath(pasta);
    // Choosing the folder already in use saves nothing and restarts nothing; the screen just shows
    // it again. Both sides are cleaned, so "D:/dados/" and "D:/dados" count as the same folder.
    if (nova == QDir::cleanPath(atual.caminho)) {
        m_ambiente->mostrar_pasta_dados();
        return;
    }
    // A value here is the reason for the refusal. The program then goes on with the old folder,
    // and the screen is put back to it.
    if (const auto problema = storage::escolher_pasta_dados(m_base, pasta)) {
        comum::log_linha(QStringLiteral("[DADOS] Pasta de dados não alterada: %1").arg(*problema));
        _alert(kTituloPasta, *problema + QStringLiteral("\nA pasta em uso continua a mesma."));
        m_ambiente->mostrar_pasta_dados();
        return;
    }
    comum::log_linha(QStringLiteral("[DADOS] Pasta de dados escolhida: %1").arg(nativo(nova)));
    QWidget* aviso = _alert(kTituloPasta, QStringLiteral("Este computador passa a usar a pasta\n%1\n\n"
                                                         "O programa será reiniciado.")
                                              .arg(nativo(nova)));
    // Every screen and list reads the data folder afresh when the program starts again.
    auto reiniciar = [this] {
        // When this callback is set it replaces the real restart altogether: no process is started
        // and the program does not quit here.
        if (_reiniciar_programa) {
            _reiniciar_programa();
            return;
        }
        // The new process gets an empty argument list, so arguments given to this run are not
        // carried over.
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
        QCoreApplication::quit();
    };
    // The restart waits for the message widget to be destroyed, so the user can read it first.
    // Without a widget nothing would ever fire the signal, hence the direct call.
    if (aviso)
        connect(aviso, &QObject::destroyed, this, reiniciar);
    else
        reiniciar();
}

// ---- the settings screen: backups --------------------------------------------------------

void MainApp::_atualizar_info_copias() {
    const QString pasta = storage::pasta_copias(m_base);
    // This also runs when a background backup ends, so a field with the focus is left alone: the
    // user may be halfway through typing a path.
    if (auto* inp = w<QLineEdit>(kConfig, QStringLiteral("inp_pasta_copias")))
        if (!inp->hasFocus()) inp->setText(nativo(pasta));
    auto* info = w<QLabel>(kConfig, QStringLiteral("lbl_copias_info"));
    if (!info) return;
    if (pasta.isEmpty()) {
        // The 30 in this text repeats the number that fazer_copia_seguranca passes to
        // remover_copias_antigas; change them together.
        info->setText(QStringLiteral("Escolha uma pasta para as cópias: com ela, a primeira abertura de cada dia "
                                     "faz uma cópia automática e as 30 mais recentes são mantidas."));
        return;
    }
    const QStringList copias = copia::copias_na_pasta(pasta);
    if (copias.isEmpty()) {
        info->setText(QStringLiteral("Nenhuma cópia nesta pasta ainda."));
        return;
    }
    // The last entry is taken as the newest, so this relies on copias_na_pasta listing the oldest
    // first. The return above keeps last() from being called on an empty list.
    const QFileInfo ultima(copias.last());
    info->setText((copias.size() == 1 ? QStringLiteral("1 cópia guardada") : QStringLiteral("%1 cópias guardadas").arg(copias.size())) +
                  QStringLiteral(". A mais recente é de %1 (%2).")
                      .arg(ultima.lastModified().toString(QStringLiteral("dd/MM/yyyy HH:mm")), ultima.fileName()));
}

void MainApp::usar_pasta_copias(const QString& pasta) {
    if (const auto problema = storage::escolher_pasta_copias(m_base, pasta)) {
        comum::log_linha(QStringLiteral("[COPIA] Pasta das cópias não alterada: %1").arg(*problema));
        _alert(kTituloCopia, *problema);
        // Written even while the field has the focus, unlike in _atualizar_info_copias: the
        // refused path would otherwise stay there looking like the folder in use.
        if (auto* inp = w<QLineEdit>(kConfig, QStringLiteral("inp_pasta_copias"))) inp->setText(nativo(storage::pasta_copias(m_base)));
        return;
    }
    comum::log_linha(QStringLiteral("[COPIA] Pasta das cópias: %1").arg(nativo(pasta)));
    _atualizar_info_copias();
    _alert(kTituloCopia, pasta.isEmpty() ? QStringLiteral("Nenhuma pasta de cópias escolhida.")
                                         : QStringLiteral("As cópias de segurança serão guardadas em\n%1").arg(nativo(pasta)));
}

namespace {

// How far the copying thread is, and whether it was asked to stop: shared by the thread, the
// progress line and MainApp (which asks it to stop when the program closes), so none of them
// points at another's memory.
struct EstadoCopiaManual {
    // A restore uses this state too. The counters are atomic because the working thread writes
    // them while the window's timer reads them.
    std::atomic<int> feitos{0};
    // -1 means that no progress has been reported yet; until then the dialog keeps its
    // "Preparando…".
    std::atomic<int> total{-1};
    std::atomic<bool> parar{false};
};

// The window-modal line of a backup being written: "Copiando 3.120 de 14.413 arquivos…" and
// "Cancelar". It reads the thread's progress a few times a second and closes itself when the
// copy ends.
class ProgressoCopia : public QDialog {
public:
    // `titulo` over "`verbo` 3.120 de 14.413 arquivos…".
    ProgressoCopia(QWidget* janela, std::shared_ptr<EstadoCopiaManual> estado, const QString& titulo_janela,
                   const QString& verbo)
        : QDialog(janela, Qt::Dialog | Qt::FramelessWindowHint), m_estado(std::move(estado)), m_verbo(verbo) {
        setObjectName(QStringLiteral("popup_progresso_copia"));
        setWindowModality(Qt::WindowModal);
        // The dialog deletes itself once closed, which is why the finished handlers hold it
        // through a QPointer and test it.
        setAttribute(Qt::WA_DeleteOnClose);
        // In the look of the message popups: a title bar over the message and the button.
        auto* caixa = new QVBoxLayout(this);
        caixa->setContentsMargins(0, 0, 0, 0);
        caixa->setSpacing(0);
        auto* titulo = new QLabel(titulo_janela, this);
        titulo->setObjectName(QStringLiteral("popup_titulo"));
        auto* conteudo = new QWidget(this);
        auto* interna = new QVBoxLayout(conteudo);
        interna->setContentsMargins(24, 18, 24, 18);
        interna->setSpacing(14);
        m_texto = new QLabel(QStringLiteral("Preparando…"), conteudo);
        m_texto->setObjectName(QStringLiteral("copia_progresso_texto"));
        m_texto->setAlignment(Qt::AlignCenter);
        // The dialog is sized once, while it still says "Preparando…"; this width leaves room for
        // the longer line with the counts.
        m_texto->setMinimumWidth(340);
        m_cancelar = new QPushButton(QStringLiteral("Cancelar"), conteudo);
        m_cancelar->setObjectName(QStringLiteral("btn_copia_cancelar"));
        m_cancelar->setProperty("class", QStringLiteral("secundario"));
        // Without this, Enter would press the dialog's one button and cancel the copy.
        m_cancelar->setAutoDefault(false);
        interna->addWidget(m_texto);
        interna->addWidget(m_cancelar, 0, Qt::AlignCenter);
        caixa->addWidget(titulo);
        caixa->addWidget(conteudo);
        connect(m_cancelar, &QPushButton::clicked, this, [this] {
            // This only asks: the thread goes on until the copying code sees the flag, so the
            // dialog stays open and the button is disabled to show that the request was taken.
            m_estado->parar = true;
            m_cancelar->setEnabled(false);
            m_texto->setText(QStringLiteral("Cancelando…"));
        });
        // Polling keeps widgets out of the working thread, where Qt does not allow them: the
        // progress callback just stores two numbers, and this timer reads them on the window's
        // thread.
        auto* relogio = new QTimer(this);
        connect(relogio, &QTimer::timeout, this, [this] { mostrar(); });
        relogio->start(150);
    }
    // Escape asks to cancel, as the button does; the dialog closes only when the copy ends.
    void reject() override {
        if (m_cancelar->isEnabled()) m_cancelar->click();
    }
    // Called by the finished handlers, and the one way this dialog really closes. It goes to
    // QDialog::reject directly because the override above only asks to cancel. m_fim is set first
    // so that a close event from here on is let through.
    void terminar() {
        m_fim = true;
        QDialog::reject();
    }

protected:
    void closeEvent(QCloseEvent* e) override {
        // Closing the dialog through the window system while the thread is working becomes a
        // request to cancel, as Escape does.
        if (!m_fim) {
            e->ignore();
            reject();
            return;
        }
        QDialog::closeEvent(e);
    }

private:
    void mostrar() {
        const int total = m_estado->total;
        // After a cancel the text must stay "Cancelando…"; without this test the next tick would
        // write the count over it.
        if (m_estado->parar || total < 0) return;
        // A fixed locale keeps the thousands separator Brazilian whatever the computer's own
        // settings are.
        const QLocale br(QLocale::Portuguese, QLocale::Brazil);
        m_texto->setText(QStringLiteral("%1 %2 de %3 arquivos…").arg(m_verbo, br.toString(m_estado->feitos.load()), br.toString(total)));
    }
    std::shared_ptr<EstadoCopiaManual> m_estado;
    QString m_verbo;
    QLabel* m_texto = nullptr;
    QPushButton* m_cancelar = nullptr;
    bool m_fim = false;
};

// What the copying thread leaves for the window: the copy, or the failure's message and text.
struct ResultadoCopia {
    copia::CopiaFeita feita;
    // With `ok` and `cancelada` both false the copy failed. The thread fills this object and the
    // window reads it only after finished, so it needs no lock.
    bool ok = false;
    bool cancelada = false;
    // `mensagem` is shown to the user; `detalhe` is the exception's own text, for the log.
    QString mensagem, detalhe;
};

}  // namespace

void MainApp::fazer_copia_seguranca() {
    const QString pasta = storage::pasta_copias(m_base);
    if (pasta.isEmpty()) {
        _alert(kTituloCopia, QStringLiteral("Escolha antes a pasta onde as cópias serão guardadas."));
        return;
    }
    // The automatic backup sets _thread_copia as well, so a manual one is also refused while that
    // is running.
    if (_thread_copia) {
        _alert(kTituloCopia, QStringLiteral("Uma cópia de segurança já está sendo feita. Aguarde ela terminar."));
        return;
    }
    // Written on a thread of its own (a large data folder takes seconds, on a share more), with
    // the window drawn meanwhile and a line saying how far it is; "Cancelar" stops it.
    const QString dados = storage::raiz_dados(m_base).caminho;
    auto estado = std::make_shared<EstadoCopiaManual>();
    // This pointer addresses only the flag but shares ownership of the whole state, so the flag
    // stays valid for MainApp even after the dialog and the thread have let go of it.
    _copia_parar = std::shared_ptr<std::atomic<bool>>(estado, &estado->parar);
    QPointer<ProgressoCopia> progresso = new ProgressoCopia(m_janela, estado, kTituloCopia, QStringLiteral("Copiando"));
    auto resultado = std::make_shared<ResultadoCopia>();
    auto acompanhar = std::make_shared<copia::Acompanhamento>();
    acompanhar->cancelar = &estado->parar;
    acompanhar->progresso = [estado](int feitos, int total) {
        // `feitos` is stored before `total`, and mostrar() reads them the other way round, so once
        // it sees a total the matching count is already there.
        estado->feitos = feitos;
        estado->total = total;
    };
    // The thread works on copies of the paths and touches no member of MainApp. `estado` is
    // captured though the body never names it, because acompanhar->cancelar is a bare pointer into
    // it.
    QThread* t = QThread::create([dados, pasta, resultado, acompanhar, estado] {
        // An exception leaving the thread's function would end the program, so failures are turned
        // into data for the finished handler.
        try {
            resultado->feita = copia::criar_copia(dados, pasta, QDateTime::currentDateTime(), acompanhar.get());
            // Old backups are removed only after the new one is written, so a copy that fails or
            // is cancelled costs none of them.
            copia::remover_copias_antigas(pasta, 30);
            resultado->ok = true;
        } catch (const copia::CopiaCancelada& e) {
            resultado->cancelada = true;
            resultado->mensagem = e.mensagem();
        } catch (const std::exception& e) {
            resultado->mensagem = erro_de_copia(e);
            resultado->detalhe = QString::fromUtf8(e.what());
        }
    });
    // With `this` as the context object the handler runs on the window's thread, where it may use
    // widgets and members.
    connect(t, &QThread::finished, this, [this, resultado, progresso] {
        // The progress dialog is closed before any message, since being window-modal it would
        // still block the main window.
        if (progresso) progresso->terminar();
        // The run is over, so there is nothing left to ask to stop.
        _copia_parar.reset();
        _atualizar_info_copias();
        if (resultado->cancelada) {
            comum::log_linha(QStringLiteral("[COPIA] Cópia cancelada pelo usuário"));
            _alert(kTituloCopia, resultado->mensagem);
            return;
        }
        if (!resultado->ok) {
            comum::log_linha(QStringLiteral("[COPIA] Falha na cópia: %1").arg(resultado->detalhe));
            _alert(kTituloCopia, resultado->mensagem);
            return;
        }
        const copia::CopiaFeita& feita = resultado->feita;
        comum::log_linha(QStringLiteral("[COPIA] Cópia gravada: %1 (%2 arquivos%3)")
                             .arg(nativo(feita.arquivo))
                             .arg(feita.arquivos)
                             .arg(feita.id_pasta.isEmpty() ? QString() : QStringLiteral(", pasta de dados ") + feita.id_pasta));
        // Said as a receptionist reads it; the archive's folder and the data folder's id are in
        // the log line above.
        QString texto = QStringLiteral("Cópia de segurança feita: %1 copiados para a pasta das cópias.\nArquivo: %2")
                            .arg(feita.arquivos == 1 ? QStringLiteral("1 arquivo")
                                                     : QStringLiteral("%1 arquivos").arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(feita.arquivos)),
                                 QFileInfo(feita.arquivo).fileName());
        if (!feita.ignorados.isEmpty()) {
            // Files that vanished or could not be read even after trying again: the user should know.
            QStringList nomes = feita.ignorados.mid(0, 10);
            // At most ten names are listed: with 13 files left out, the message shows 10 and then
            // "… e mais 3".
            if (feita.ignorados.size() > 10) nomes << QStringLiteral("… e mais %1").arg(feita.ignorados.size() - 10);
            texto += QStringLiteral("\n\nFicaram fora da cópia (sumiram ou não puderam ser lidos enquanto ela era "
                                    "feita; faça outra cópia mais tarde):\n") +
                     nomes.join(u'\n');
        }
        _alert(kTituloCopia, texto);
    });
    _copia_comecar(t, progresso);
}

// Starts a backup's or a restore's thread, with its progress line centred over the window.
void MainApp::_copia_comecar(QThread* t, QWidget* progresso) {
    // The thread object deletes itself when done. Callers connect their own finished handler
    // before coming here, so it is in place before the thread starts.
    connect(t, &QThread::finished, t, &QObject::deleteLater);
    _thread_copia = t;
    if (progresso) {
        // The size must be settled before centring, because the position is the window's centre
        // less half the dialog. With the centre at (800, 450) and a dialog of 388 by 140, it moves
        // to (607, 381).
        progresso->adjustSize();
        if (m_janela) progresso->move(m_janela->geometry().center() - progresso->rect().center());
        progresso->show();
    }
    t->start();
}

void MainApp::restaurar_copia(const QString& arquivo_zip) {
    // This is the cancelled file dialog of the settings screen, so nothing is said.
    if (arquivo_zip.isEmpty()) return;
    if (_thread_copia) {
        _alert(QStringLiteral("Restaurar cópia"), QStringLiteral("Uma cópia de segurança está sendo feita. Aguarde ela terminar."));
        return;
    }
    const QString dados = storage::raiz_dados(m_base).caminho;
    // Fixed before the thread starts and carried through to the question, so the folder that is
    // unpacked is the same one later adopted or removed.
    const QString destino = copia::pasta_para_restaurar(dados);
    // Unpacked on a thread of its own under a progress line, as the backup is written; the
    // question comes once the copy lies whole beside the data folder.
    auto estado = std::make_shared<EstadoCopiaManual>();
    _copia_parar = std::shared_ptr<std::atomic<bool>>(estado, &estado->parar);
    QPointer<ProgressoCopia> progresso =
        new ProgressoCopia(m_janela, estado, QStringLiteral("Restaurar cópia"), QStringLiteral("Restaurando"));
    auto acompanhar = std::make_shared<copia::Acompanhamento>();
    acompanhar->cancelar = &estado->parar;
    acompanhar->progresso = [estado](int feitos, int total) {
        estado->feitos = feitos;
        estado->total = total;
    };
    struct Resultado {
        copia::CopiaRestaurada restaurada;
        bool ok = false, cancelada = false;
        QString mensagem, detalhe;
    };
    auto resultado = std::make_shared<Resultado>();
    QThread* t = QThread::create([arquivo_zip, destino, resultado, acompanhar, estado] {
        try {
            // Unpacking goes to `destino`, never over `dados`: the data in use stays as it is
            // whatever the outcome.
            resultado->restaurada = copia::restaurar_copia(arquivo_zip, destino, acompanhar.get());
            resultado->ok = true;
        } catch (const copia::CopiaCancelada&) {
            // The exception's message is not kept, since the handler has its own text for a
            // cancelled restore.
            resultado->cancelada = true;
        } catch (const std::exception& e) {
            resultado->mensagem = erro_de_copia(e);
            resultado->detalhe = QString::fromUtf8(e.what());
        }
    });
    connect(t, &QThread::finished, this, [this, resultado, progresso, dados, destino] {
        if (progresso) progresso->terminar();
        _copia_parar.reset();
        if (resultado->cancelada) {
            comum::log_linha(QStringLiteral("[COPIA] Restauração cancelada pelo usuário"));
            _alert(QStringLiteral("Restaurar cópia"), QStringLiteral("A restauração foi cancelada; nada foi alterado."));
            return;
        }
        if (!resultado->ok) {
            comum::log_linha(QStringLiteral("[COPIA] Cópia não restaurada: %1").arg(resultado->detalhe));
            _alert(QStringLiteral("Restaurar cópia"), resultado->mensagem);
            return;
        }
        // Only a restore that finished without error gets as far as the question.
        _perguntar_restauracao(resultado->restaurada, dados, destino);
    });
    _copia_comecar(t, progresso);
}

void MainApp::_perguntar_restauracao(const copia::CopiaRestaurada& restaurada, const QString& dados,
                                     const QString& destino) {
    comum::log_linha(QStringLiteral("[COPIA] Cópia restaurada em %1 (%2 arquivos%3)")
                         .arg(nativo(destino))
                         .arg(restaurada.arquivos)
                         .arg(restaurada.id_pasta.isEmpty() ? QString() : QStringLiteral(", pasta de dados ") + restaurada.id_pasta));
    // The question in a receptionist's words; the folders and their ids are in the log.
    const QString id_atual = storage::id_da_pasta(dados);
    comum::log_linha(QStringLiteral("[COPIA] Pasta de dados atual: %1 (%2)")
                         .arg(nativo(dados), id_atual.isEmpty() ? QStringLiteral("sem identificação") : id_atual));
    // Stays empty when the copy carries no folder id; the question then says nothing about where
    // the copy came from.
    QString origem;
    if (!restaurada.id_pasta.isEmpty())
        origem = restaurada.id_pasta == id_atual
                     ? QStringLiteral("\nEla foi feita destes mesmos dados.")
                     : QStringLiteral("\nAtenção: ela foi feita de outros dados (de outro computador ou de outra pasta).");
    // The four values go in with a single arg call, so a percent sign in a folder name or date
    // cannot be taken for another placeholder.
    const QString pergunta =
        QStringLiteral("A cópia%1 foi aberta (%2).%3\n\nPassar a usar a cópia neste computador? "
                       "Os dados de agora ficam guardados como estão, e a cópia fica na pasta %4, ao lado deles. "
                       "Nos outros computadores, escolha a mesma pasta na tela de ambiente.")
            .arg(restaurada.criada_em.isEmpty() ? QString() : QStringLiteral(" de ") + restaurada.criada_em,
                 restaurada.arquivos == 1 ? QStringLiteral("1 arquivo")
                                          : QStringLiteral("%1 arquivos").arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(restaurada.arquivos)),
                 origem, QFileInfo(destino).fileName());
    // When _confirmar is set its answer is used and no box is shown; otherwise the box blocks here
    // until it is answered.
    const bool sim = _confirmar ? _confirmar(QStringLiteral("Restaurar cópia"), pergunta) : [&] {
        QMessageBox caixa(QMessageBox::Question, QStringLiteral("Restaurar cópia"), pergunta, QMessageBox::NoButton, m_janela);
        caixa.setObjectName(QStringLiteral("popup_restaurar"));
        QPushButton* usar = caixa.addButton(QStringLiteral("Usar a cópia"), QMessageBox::AcceptRole);
        caixa.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
        caixa.setDefaultButton(usar);
        caixa.exec();
        // Only the "Usar a cópia" button counts as yes, and as the default it also answers to
        // Enter. Any other way out, Escape included, is a no.
        return caixa.clickedButton() == usar;
    }();
    if (!sim) {
        // Nothing of the restore stays behind.
        QDir(destino).removeRecursively();
        comum::log_linha(QStringLiteral("[COPIA] Restauração cancelada; pasta removida: %1").arg(nativo(destino)));
        return;
    }
    // From here it is an ordinary change of data folder, with the same checks, message and
    // restart.
    usar_pasta_dados(destino);
}

void MainApp::_copia_automatica() {
    const QString pasta = storage::pasta_copias(m_base);
    // Returns without a message, as the user asked for nothing: no chosen folder means no
    // automatic backup, and a copy already running is left to finish.
    if (pasta.isEmpty() || _thread_copia) return;
    const QString dados = storage::raiz_dados(m_base).caminho;
    // Made in the background: a large data folder on a network share takes a while to read.
    auto resultado = std::make_shared<std::pair<QString, QString>>();  // archive, or failure
    QThread* t = QThread::create([dados, pasta, resultado] {
        try {
            // An empty name with no failure means there is no new archive to report; the handler
            // then just refreshes the settings screen.
            resultado->first = copia::copia_do_dia(dados, pasta);  // files left out are named in the log
        } catch (const std::exception& e) {
            // The user's message comes first and the technical text follows on a new line. The log
            // takes both, while the popup cuts at the first line break: "Disco cheio\nwrite error"
            // shows "Disco cheio".
            resultado->second = erro_de_copia(e) + QStringLiteral("\n") + QString::fromUtf8(e.what());
        }
    });
    connect(t, &QThread::finished, this, [this, resultado] {
        if (!resultado->second.isEmpty()) {
            comum::log_linha(QStringLiteral("[COPIA] Falha na cópia automática: %1").arg(resultado->second));
            _popup_erro(kTituloCopia, QStringLiteral("A cópia automática de hoje não foi feita.\n") +
                                          resultado->second.section(u'\n', 0, 0));
        } else if (!resultado->first.isEmpty()) {
            comum::log_linha(QStringLiteral("[COPIA] Cópia automática gravada: %1").arg(nativo(resultado->first)));
        }
        _atualizar_info_copias();
    });
    // _copia_comecar is not used here, as this run has no progress dialog and starts at a priority
    // of its own.
    connect(t, &QThread::finished, t, &QObject::deleteLater);
    _thread_copia = t;
    // Low priority lets the window go first for processor time, where the system honours thread
    // priorities.
    t->start(QThread::LowPriority);
}
