#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/core/trava.h"

#include "clinica_desktop/plataforma/processador.h"
#include "comum/log.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QWidget>
#include <exception>

namespace storage {

namespace {

// Shows or hides the markers; a failure of the callback must not stop the snapshot.
void alternar_sem_falhar(const std::function<void(bool)>& toggle_points, bool mostrar) {
    if (!toggle_points) return;
    try {
        toggle_points(mostrar);
    } catch (...) {
    }
}

}  // namespace

QString paciente_do_registro(const QString& base_dir) {
    const QFileInfo info(QDir::cleanPath(QDir(base_dir).absolutePath()));
    return titulo_slug(info.dir().dirName());
}

RegistroOdonto preparar_odonto_json(const QString& base_dir, const QString& modo, const core::Json& marcacoes,
                                    bool snapshot_hide_points) {
    criar_pasta(base_dir);
    const QDateTime momento = agora();
    const QString ts = momento.toString(QStringLiteral("yyyyMMdd_HHmmss"));

    core::Json registro = core::Json::object();
    registro["paciente"] = core::u8(paciente_do_registro(base_dir));
    registro["modo"] = core::u8(modo);
    registro["marcacoes"] = marcacoes.is_null() ? core::Json::array() : marcacoes;
    registro["criado_em"] = core::u8(momento.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    registro["snapshot_hide_points"] = snapshot_hide_points;

    const QString caminho = QDir(base_dir).filePath(QStringLiteral("odontograma_%1.json").arg(ts));
    return {caminho, ts, core::serializar_json(registro)};
}

void gravar_odonto_json(RegistroOdonto& registro) {
    // Two computers may save a chart of the same patient in the same second. Every save of
    // that second takes the lock of the second's first name, so they pick their names one after
    // the other: the first gets "odontograma_{ts}", the next "odontograma_{ts}_2", and so on.
    // A name counts as taken while its record or its picture exists.
    const QString ts = registro.ts;
    const QDir pasta = QFileInfo(registro.caminho).dir();
    const core::TravaArquivo trava(pasta.filePath(QStringLiteral("odontograma_%1.json").arg(ts)),
                                   QStringLiteral("O odontograma deste paciente"));
    QString nome = ts;
    for (int n = 2; QFileInfo::exists(pasta.filePath(QStringLiteral("odontograma_%1.json").arg(nome))) ||
                    QFileInfo::exists(pasta.filePath(QStringLiteral("odontograma_%1.png").arg(nome)));
         ++n)
        nome = QStringLiteral("%1_%2").arg(ts).arg(n);
    const QString caminho = pasta.filePath(QStringLiteral("odontograma_%1.json").arg(nome));
    core::gravar_arquivo_atomico(caminho, registro.bytes);
    registro.caminho = caminho;
    registro.ts = nome;
}

std::pair<QString, QString> save_odonto_json(const QString& base_dir, const QString& modo,
                                             const core::Json& marcacoes, bool snapshot_hide_points) {
    RegistroOdonto registro = preparar_odonto_json(base_dir, modo, marcacoes, snapshot_hide_points);
    gravar_odonto_json(registro);
    return {registro.caminho, registro.ts};
}

core::Json load_odonto_json(const QString& path) {
    QFile f(path);
    if (!f.exists()) {
        throw ErroArquivo(QStringLiteral("arquivo não encontrado: %1").arg(path).toStdString());
    }
    if (!f.open(QIODevice::ReadOnly)) {
        throw ErroArquivo(
            QStringLiteral("não foi possível ler %1: %2").arg(path, f.errorString()).toStdString());
    }
    const QByteArray bytes = f.readAll();
    try {
        return core::analisar_json(bytes);
    } catch (const std::exception& e) {
        throw ErroArquivo(
            QStringLiteral("JSON inválido em %1: %2").arg(path, QString::fromUtf8(e.what())).toStdString());
    }
}

QByteArray codificar_snapshot_png(QWidget* mapa_area, QWidget* overlay_container, bool hide_points,
                                  const std::function<void(bool)>& toggle_points, QString& erro) {
    alternar_sem_falhar(toggle_points, !hide_points);
    QByteArray png;
    try {
        if (!mapa_area) throw ErroArquivo("área do mapa inexistente");
        const QSize tamanho = mapa_area->size();
        if (tamanho.isEmpty()) throw ErroArquivo("área do mapa sem tamanho");

        QImage alvo(tamanho, QImage::Format_ARGB32_Premultiplied);
        if (alvo.isNull()) throw ErroArquivo("não foi possível criar a imagem");
        alvo.fill(Qt::transparent);
        {
            QPainter pintor(&alvo);
            // Only the widgets themselves: the window's background must stay transparent.
            mapa_area->render(&pintor, QPoint(), QRegion(), QWidget::DrawChildren);
            if (overlay_container && !mapa_area->isAncestorOf(overlay_container)) {
                // A layer outside the area is drawn where it lies relative to the area.
                const QPoint desvio = overlay_container->mapTo(overlay_container->window(), QPoint()) -
                                      mapa_area->mapTo(mapa_area->window(), QPoint());
                overlay_container->render(&pintor, desvio, QRegion(), QWidget::DrawChildren);
            }
        }
        // PNG stores straight alpha: the picture is converted where it lies, without a second
        // picture of the same size (a maximised chart is several megabytes).
        alvo.convertTo(QImage::Format_ARGB32);
        // The drawing above leaves the processor in a state that slows the encoder by a third.
        plataforma::limpar_registros_vetoriais();

        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!alvo.save(&buffer, "PNG")) throw ErroArquivo("falha ao codificar o PNG");
    } catch (const std::exception& e) {
        erro = QString::fromUtf8(e.what());
        png.clear();
    }
    alternar_sem_falhar(toggle_points, true);
    return png;
}

bool gravar_snapshot_png(const QString& dest_path, const QByteArray& png) {
    try {
        criar_pasta(QFileInfo(dest_path).absolutePath());
        core::gravar_arquivo_atomico(dest_path, png);
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[SNAPSHOT] Falha ao gerar PNG: %1").arg(QString::fromUtf8(e.what())));
        return false;
    }
    return true;
}

bool snapshot_png(QWidget* mapa_area, QWidget* overlay_container, const QString& dest_path,
                  bool hide_points, const std::function<void(bool)>& toggle_points) {
    QString erro;
    const QByteArray png = codificar_snapshot_png(mapa_area, overlay_container, hide_points, toggle_points, erro);
    if (png.isEmpty()) {
        comum::log_linha(QStringLiteral("[SNAPSHOT] Falha ao gerar PNG: %1").arg(erro));
        return false;
    }
    return gravar_snapshot_png(dest_path, png);
}

std::optional<QDateTime> tempo_registro(const QString& path) {
    static const QRegularExpression padrao(QStringLiteral("([0-9]{8})_([0-9]{6})"));
    const QFileInfo info(path);
    const auto achado = padrao.match(info.completeBaseName());
    if (achado.hasMatch()) {
        const QDateTime t = QDateTime::fromString(achado.captured(1) + achado.captured(2),
                                                  QStringLiteral("yyyyMMddHHmmss"));
        if (t.isValid()) return t;
    }
    if (info.exists()) {
        const QDateTime m = info.lastModified();
        if (m.isValid()) return m;
    }
    return std::nullopt;
}

}  // namespace storage
