// Clinic settings screen and logo: the form over clinica.json, the logo preview, the logo
// chooser popup and the import of the chosen image.

#include "clinica_desktop/core/config_clinica.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/core/trava.h"
#include "clinica_desktop/dialogos/dialogo_escolha.h"
#include "clinica_desktop/dialogos/seletor_arquivos.h"
#include "clinica_desktop/main_app.h"
#include "clinica_desktop/telas/apoio.h"
#include "comum/botoes.h"
#include "comum/log.h"

#include <QAbstractButton>
#include <QApplication>
#include <QThread>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <exception>
#include <memory>
#include <optional>

namespace {

const QString kTelaConfig = QStringLiteral("configpage");

using telas::apoio::erro_de;

// Runs `f` on a button's press: clicked for push buttons, on_release for the kit's buttons.
// Nothing thrown by `f` reaches the event loop.
void ligar_botao(QWidget* botao, QObject* contexto, std::function<void()> f) {
    if (!botao) return;
    auto seguro = [f = std::move(f)] {
        try {
            f();
        } catch (const std::exception& e) {
            comum::log_linha(QStringLiteral("[CONFIG] %1").arg(erro_de(e)));
        }
    };
    if (auto* b = qobject_cast<QAbstractButton*>(botao)) {
        QObject::connect(b, &QAbstractButton::clicked, contexto, seguro);
    } else if (auto* k = qobject_cast<comum::BotaoBase*>(botao)) {
        QObject::connect(k, &comum::BotaoBase::on_release, contexto, seguro);
    }
}

void por_texto(QWidget* w, const QString& t) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(t);
}

QString texto_de(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().trimmed();
    return {};
}

}  // namespace

QString MainApp::_config_dir() const { return config_clinica::config_dir(m_base); }
QString MainApp::_clinica_json_path() const { return config_clinica::clinica_json_path(m_base); }
QString MainApp::_logo_dir() const { return config_clinica::logo_dir(m_base); }
QString MainApp::_logo_png_path() const { return config_clinica::logo_png_path(m_base); }

void MainApp::_wire_config_page() {
    if (!tela(kTelaConfig)) return;
    _inp_nome_clinica = _w(kTelaConfig, QStringLiteral("inp_nome_clinica"));
    _inp_telefone = _w(kTelaConfig, QStringLiteral("inp_telefone"));
    _inp_email = _w(kTelaConfig, QStringLiteral("inp_email"));
    _inp_endereco = _w(kTelaConfig, QStringLiteral("inp_endereco"));
    _inp_nome_dentista = _w(kTelaConfig, QStringLiteral("inp_nome_dentista"));
    _inp_cro = _w(kTelaConfig, QStringLiteral("inp_cro"));
    _logo_img = _w(kTelaConfig, QStringLiteral("img_logo_preview"));
    ligar_botao(_w(kTelaConfig, QStringLiteral("btn_logo_load")), this, [this] { _open_logo_filechooser(); });
    // The button asks before the logo goes (there is no undo); without a logo there is nothing
    // to ask and the removal only clears the preview.
    ligar_botao(_w(kTelaConfig, QStringLiteral("btn_logo_remove")), this, [this] {
        bool existe = false;
        try {
            existe = QFileInfo::exists(_logo_png_path());
        } catch (const std::exception&) {
        }
        if (!existe) {
            _remove_logo();
            return;
        }
        auto* pergunta = new dialogos::DialogoEscolha(
            m_janela, QStringLiteral("cfg_popup_remover_logo"), QStringLiteral("Logo"),
            QStringLiteral("Remover o logo da clínica?\nEle deixa de aparecer no cadastro e nos relatórios em PDF."),
            QStringLiteral("Cancelar"), QStringLiteral("Remover logo"));
        connect(pergunta, &dialogos::DialogoEscolha::escolhido, this, [this](int opcao) {
            if (opcao == 2) _remove_logo();
        });
        pergunta->abrir(1);
    });
    ligar_botao(_w(kTelaConfig, QStringLiteral("btn_salvar_config")), this, [this] { config_salvar_form(); });
    // Backups: the folder they go to (typed or browsed), a copy now, and a restore.
    ligar_botao(_w(kTelaConfig, QStringLiteral("btn_pasta_copias_procurar")), this, [this] {
        auto* inp = w<QLineEdit>(kTelaConfig, QStringLiteral("inp_pasta_copias"));
        const QString inicio = inp && QFileInfo(inp->text()).isDir() ? inp->text() : QDir::homePath();
        const QString escolhida =
            QFileDialog::getExistingDirectory(m_janela, QStringLiteral("Escolher a pasta das cópias"), inicio);
        if (!escolhida.isEmpty() && inp) inp->setText(QDir::toNativeSeparators(escolhida));
        if (!escolhida.isEmpty()) usar_pasta_copias(escolhida);
    });
    ligar_botao(_w(kTelaConfig, QStringLiteral("btn_pasta_copias_usar")), this, [this] {
        auto* inp = w<QLineEdit>(kTelaConfig, QStringLiteral("inp_pasta_copias"));
        if (inp) usar_pasta_copias(QDir::fromNativeSeparators(inp->text().trimmed()));
    });
    if (auto* inp = w<QLineEdit>(kTelaConfig, QStringLiteral("inp_pasta_copias")))
        connect(inp, &QLineEdit::returnPressed, this, [this, inp] { usar_pasta_copias(QDir::fromNativeSeparators(inp->text().trimmed())); });
    ligar_botao(_w(kTelaConfig, QStringLiteral("btn_copia_agora")), this, [this] { fazer_copia_seguranca(); });
    ligar_botao(_w(kTelaConfig, QStringLiteral("btn_restaurar_copia")), this, [this] {
        QString inicio = storage::pasta_copias(m_base);
        if (inicio.isEmpty()) inicio = QDir::homePath();
        restaurar_copia(QFileDialog::getOpenFileName(m_janela, QStringLiteral("Restaurar cópia de segurança"), inicio,
                                                     QStringLiteral("Cópias de segurança (*.zip)")));
    });
    _config_ligar_mensagens();
    config_carregar_form();
    _refresh_logo_preview();
    _atualizar_info_copias();
}

void MainApp::_config_verificar_arquivo() const {
    try {
        config_clinica::ler_config(_clinica_json_path());
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[CONFIG] Falha ao ler clinica.json: %1").arg(erro_de(e)));
    }
}

void MainApp::config_carregar_form() {
    config_clinica::ConfigClinica cfg;
    try {
        cfg = config_clinica::ler_config(_clinica_json_path());
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[CONFIG] Falha ao ler clinica.json: %1").arg(erro_de(e)));
        cfg = {};
    }
    por_texto(_inp_nome_clinica, cfg.nome_clinica);
    por_texto(_inp_telefone, cfg.telefone);
    por_texto(_inp_email, cfg.email);
    por_texto(_inp_endereco, cfg.endereco);
    por_texto(_inp_nome_dentista, cfg.nome_dentista);
    por_texto(_inp_cro, cfg.cro);
    _config_mostrada = cfg;
    _config_carregar_mensagens();
}

void MainApp::config_salvar_form() {
    try {
        config_clinica::ConfigClinica cfg;
        cfg.nome_clinica = texto_de(_inp_nome_clinica);
        cfg.telefone = texto_de(_inp_telefone);
        cfg.email = texto_de(_inp_email);
        cfg.endereco = texto_de(_inp_endereco);
        cfg.nome_dentista = texto_de(_inp_nome_dentista);
        cfg.cro = texto_de(_inp_cro);
        const auto gravada = config_clinica::gravar_config_do_formulario(_clinica_json_path(), _config_mostrada, cfg);
        // The form shows what the file now holds, another computer's changes included.
        for (const auto& [inp, valor] : {std::pair{_inp_nome_clinica, gravada.nome_clinica},
                                         {_inp_telefone, gravada.telefone},
                                         {_inp_email, gravada.email},
                                         {_inp_endereco, gravada.endereco},
                                         {_inp_nome_dentista, gravada.nome_dentista},
                                         {_inp_cro, gravada.cro}})
            por_texto(inp, valor);
        _config_mostrada = gravada;
        _config_salvar_mensagens();
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[CONFIG] Falha ao salvar clinica.json: %1").arg(erro_de(e)));
        _alert(QStringLiteral("Configurações"),
               core::mensagem_de_falha(e, QStringLiteral("Não foi possível salvar. Tente novamente.")));
        return;
    }
    _alert(QStringLiteral("Configurações"), QStringLiteral("Configurações salvas com sucesso."));
}

void MainApp::_refresh_logo_preview() {
    auto* img = qobject_cast<QLabel*>(_logo_img.data());
    if (!img) return;
    // Cleared first, then read again from disk: a logo replaced under the same name must
    // show its new content, never a cached picture.
    img->setPixmap(QPixmap());
    img->setProperty("source", QString());
    QString caminho;
    try {
        caminho = _logo_png_path();
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[CONFIG] %1").arg(erro_de(e)));
        return;
    }
    if (!QFileInfo(caminho).isFile()) return;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return;
    const QImage logo = QImage::fromData(f.readAll());
    if (logo.isNull()) return;
    QSize area = img->contentsRect().size();
    if (area.width() < 16 || area.height() < 16) area = img->minimumSize().expandedTo(QSize(220, 130));
    img->setPixmap(QPixmap::fromImage(logo.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    img->setProperty("source", caminho);
}

void MainApp::_remove_logo() {
    try {
        config_clinica::remover_logo(_logo_png_path());
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[CONFIG] Falha ao remover logo: %1").arg(erro_de(e)));
        if (dynamic_cast<const core::ArquivoOcupado*>(&e))
            _alert(QStringLiteral("Logo"), core::mensagem_de_falha(e, {}));
    }
    _refresh_logo_preview();
}

QString MainApp::_pick_initial_dir_for_logo() const {
    const QString casa = QDir::homePath();
    const QStringList candidatas = {
        QDir(casa).filePath(QStringLiteral("Pictures")), QDir(casa).filePath(QStringLiteral("Imagens")),
        QDir(casa).filePath(QStringLiteral("Desktop")),  QDir(casa).filePath(QStringLiteral("Área de Trabalho")),
        casa,                                            m_base,
    };
    for (const QString& c : candidatas) {
        if (!c.isEmpty() && QFileInfo(c).isDir()) return c;
    }
    return QDir::currentPath();
}

void MainApp::_open_logo_filechooser() {
    if (_logo_popup) _logo_popup->close();
    const QSize janela = m_janela ? m_janela->size() : QSize(1180, 760);
    auto* dlg = new dialogos::SeletorArquivos(
        m_janela, dialogos::SeletorArquivos::Opcoes::logo(_pick_initial_dir_for_logo(), janela));
    connect(dlg, &dialogos::SeletorArquivos::escolhido, this, [this](const QString& arquivo) {
        if (arquivo.isEmpty()) return;
        try {
            _handle_logo_selected(arquivo);
        } catch (const std::exception& e) {
            comum::log_linha(QStringLiteral("[CONFIG] Erro ao salvar logo: %1").arg(erro_de(e)));
        }
    });
    _logo_popup = dlg;
    dlg->abrir();
}

void MainApp::_handle_logo_selected(const QString& filepath) {
    const QString titulo = QStringLiteral("Logo");
    if (const auto msg = config_clinica::verificar_logo(filepath)) {
        _alert(titulo, *msg);
        return;
    }
    if (config_clinica::eh_jpeg(filepath) && !config_clinica::jpeg_disponivel()) {
        _alert(titulo, config_clinica::mensagem_sem_jpeg());
        return;
    }
    // One import at a time: the busy pointer says one is under way.
    if (_thread_logo) return;
    QString destino;
    try {
        destino = _logo_png_path();
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[CONFIG] Erro ao salvar logo: %1").arg(erro_de(e)));
        _alert(titulo, core::mensagem_de_falha(e, QStringLiteral("Não foi possível salvar o logo.\nTente outra imagem.")));
        return;
    }
    // Decoding and shrinking a large photo takes a moment: done in the background, so the
    // window keeps painting (the file chooser does not stay frozen on screen). What went
    // wrong comes back as the log's text and the user's message.
    auto falha = std::make_shared<std::optional<std::pair<QString, QString>>>();
    QThread* t = QThread::create([filepath, destino, falha] {
        try {
            config_clinica::gravar_logo(filepath, destino);
        } catch (const std::exception& e) {
            *falha = std::pair(erro_de(e), core::mensagem_de_falha(
                                               e, QStringLiteral("Não foi possível salvar o logo.\nTente outra imagem.")));
        }
    });
    QApplication::setOverrideCursor(Qt::WaitCursor);
    connect(t, &QThread::finished, this, [this, titulo, falha] {
        QApplication::restoreOverrideCursor();
        if (*falha) {
            comum::log_linha(QStringLiteral("[CONFIG] Erro ao salvar logo: %1").arg((*falha)->first));
            _alert(titulo, (*falha)->second);
            return;
        }
        _refresh_logo_preview();
    });
    connect(t, &QThread::finished, t, &QObject::deleteLater);
    _thread_logo = t;
    t->start();
}
