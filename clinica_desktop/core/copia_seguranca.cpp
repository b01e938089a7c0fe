/*
 * Packs the data folder into a dated zip archive, lists and thins out the archives in a folder,
 * and unpacks one into a new folder. A copy is built under a temporary name and a restore in a
 * ".parcial" folder; each takes its final name only as the last step, so a half-done result is not
 * mistaken for a finished one. The writer adds a small JSON marker beside the data, and the reader
 * refuses an archive without it. Both directions reach libzip through one table of functions
 * loaded at first use, and both take an optional progress and cancel object. Failures travel as
 * ErroCopia, which carries a message for the user and a detail for the log.
 */
#include "clinica_desktop/core/copia_seguranca.h"

#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/core/trava.h"
#include "clinica_desktop/plataforma/arquivos.h"
#include "clinica_desktop/plataforma/memoria.h"
#include "clinica_desktop/plataforma/processos.h"
#include "comum/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QRegularExpression>
#include <QSet>
#include <QStorageInfo>
#include <QThread>
#include <algorithm>
#include <memory>
#include <type_traits>
#include <zip.h>

namespace copia {

namespace {

// The data sits under this prefix inside the archive and the marker sits outside it, which is how
// restaurar_copia tells them apart. The prefix, the marker's name and the program's name are
// written by criar_copia and required on restore, so changing one makes the archives already made
// unreadable here.
const QString kPrefixo = QStringLiteral("dados_local/");
const char* const kMarca = "copia_clinica.json";
const char* const kPrograma = "clinica_desktop";
constexpr int kFormato = 1;
// Group 1 is the date, group 2 the time and group 3 the optional counter with its underscore:
// "copia_clinica_20240131_080000_2.zip" gives "20240131", "080000" and "_2". The anchors keep out
// the temporary names, which go on after ".zip".
const QRegularExpression& padrao_nome() {
    static const QRegularExpression p(QStringLiteral(R"(^copia_clinica_(\d{8})_(\d{6})(_\d+)?\.zip$)"));
    return p;
}

// libzip is loaded by the first backup or restore, not at start: it brings OpenSSL's
// libcrypto with it (about 1.5 MB of memory in every session), and most sessions never
// touch a backup. The functions used here, looked up once.
struct ApiZip {
    decltype(&::zip_close) zip_close = nullptr;
    decltype(&::zip_dir_add) zip_dir_add = nullptr;
    decltype(&::zip_discard) zip_discard = nullptr;
    decltype(&::zip_error_fini) zip_error_fini = nullptr;
    decltype(&::zip_error_init) zip_error_init = nullptr;
    decltype(&::zip_error_init_with_code) zip_error_init_with_code = nullptr;
    decltype(&::zip_error_strerror) zip_error_strerror = nullptr;
    decltype(&::zip_fclose) zip_fclose = nullptr;
    decltype(&::zip_file_add) zip_file_add = nullptr;
    decltype(&::zip_file_get_external_attributes) zip_file_get_external_attributes = nullptr;
    decltype(&::zip_file_strerror) zip_file_strerror = nullptr;
    decltype(&::zip_fopen_index) zip_fopen_index = nullptr;
    decltype(&::zip_fread) zip_fread = nullptr;
    decltype(&::zip_get_name) zip_get_name = nullptr;
    decltype(&::zip_get_num_entries) zip_get_num_entries = nullptr;
    decltype(&::zip_open) zip_open = nullptr;
    decltype(&::zip_set_file_compression) zip_set_file_compression = nullptr;
    decltype(&::zip_source_buffer) zip_source_buffer = nullptr;
    decltype(&::zip_source_file_create) zip_source_file_create = nullptr;
    decltype(&::zip_source_free) zip_source_free = nullptr;
    decltype(&::zip_stat_index) zip_stat_index = nullptr;
    decltype(&::zip_stat_init) zip_stat_init = nullptr;
    decltype(&::zip_strerror) zip_strerror = nullptr;
    // Optional (libzip 1.6 and later): the progress of zip_close and a way to stop it.
    decltype(&::zip_register_progress_callback_with_state) zip_register_progress_callback_with_state = nullptr;
    decltype(&::zip_register_cancel_callback_with_state) zip_register_cancel_callback_with_state = nullptr;
};

// Returns the filled table, or null when the library or one of the required functions is missing.
// The library and the table are static because the pointers handed out are used for the rest of
// the session.
const ApiZip* carregar_api_zip() {
#ifdef _WIN32
    // libzip's Windows build names its DLL libzip.dll (no version in the name), beside the program.
    static QLibrary biblioteca(QStringLiteral("libzip"));
#else
    static QLibrary biblioteca(QStringLiteral("zip"), 4);
#endif
    if (!biblioteca.load()) return nullptr;
    static ApiZip a;
    auto pegar = [](auto& funcao, const char* nome) {
        // Each member's own type, taken from libzip's header, drives the cast, so a member must be
        // looked up under the name of the very function it was declared from.
        funcao = reinterpret_cast<std::remove_reference_t<decltype(funcao)>>(biblioteca.resolve(nome));
        return funcao != nullptr;
    };
    const bool todas = pegar(a.zip_close, "zip_close") &&
                       pegar(a.zip_dir_add, "zip_dir_add") &&
                       pegar(a.zip_discard, "zip_discard") &&
                       pegar(a.zip_error_fini, "zip_error_fini") &&
                       pegar(a.zip_error_init, "zip_error_init") &&
                       pegar(a.zip_error_init_with_code, "zip_error_init_with_code") &&
                       pegar(a.zip_error_strerror, "zip_error_strerror") &&
                       pegar(a.zip_fclose, "zip_fclose") &&
                       pegar(a.zip_file_add, "zip_file_add") &&
                       pegar(a.zip_file_get_external_attributes, "zip_file_get_external_attributes") &&
                       pegar(a.zip_file_strerror, "zip_file_strerror") &&
                       pegar(a.zip_fopen_index, "zip_fopen_index") &&
                       pegar(a.zip_fread, "zip_fread") &&
                       pegar(a.zip_get_name, "zip_get_name") &&
                       pegar(a.zip_get_num_entries, "zip_get_num_entries") &&
                       pegar(a.zip_open, "zip_open") &&
                       pegar(a.zip_set_file_compression, "zip_set_file_compression") &&
                       pegar(a.zip_source_buffer, "zip_source_buffer") &&
                       pegar(a.zip_source_file_create, "zip_source_file_create") &&
                       pegar(a.zip_source_free, "zip_source_free") &&
                       pegar(a.zip_stat_index, "zip_stat_index") &&
                       pegar(a.zip_stat_init, "zip_stat_init") &&
                       pegar(a.zip_strerror, "zip_strerror");
    // The results are ignored on purpose: an older libzip leaves these two pointers null, and
    // criar_copia tests each one before calling it.
    pegar(a.zip_register_progress_callback_with_state, "zip_register_progress_callback_with_state");
    pegar(a.zip_register_cancel_callback_with_state, "zip_register_cancel_callback_with_state");
    return todas ? &a : nullptr;
}

// Raises ErroCopia when the library is missing (a broken installation).
const ApiZip& zl() {
    // The lookup runs once and its outcome is kept, failure included: after a null the library is
    // not searched for again until the program restarts.
    static const ApiZip* const api = carregar_api_zip();
    if (!api)
        throw ErroCopia(QStringLiteral("As cópias de segurança não estão disponíveis: a biblioteca libzip não foi "
                                       "encontrada neste computador."),
                        QStringLiteral("libzip indisponível"));
    return *api;
}

// libzip takes file names as UTF-8 on Windows and as the system's bytes elsewhere.
QByteArray nome_sistema(const QString& caminho) {
#ifdef _WIN32
    return caminho.toUtf8();
#else
    return QFile::encodeName(caminho);
#endif
}

// Turns a bare code, such as the one zip_open gives back when there is no archive to ask, into
// text. The text belongs to the error object, so it is copied into a QString before zip_error_fini
// frees it.
QString texto_erro_zip(int codigo) {
    zip_error_t e;
    zl().zip_error_init_with_code(&e, codigo);
    const QString t = QString::fromUtf8(zl().zip_error_strerror(&e));
    zl().zip_error_fini(&e);
    return t;
}

// Files that a copy leaves out: locks, and temporary files of writes in progress.
bool fora_da_copia(const QString& nome) {
    return core::eh_nome_de_trava(nome) || nome.contains(QStringLiteral(".gravando."));
}

// False for formats that are already compressed, where deflating again costs time and gains almost
// nothing. The extension is compared in lower case, so "Foto.JPG" is stored as it is too.
bool comprime(const QString& nome) {
    const QString ext = QFileInfo(nome).suffix().toLower();
    return ext != QLatin1String("png") && ext != QLatin1String("jpg") && ext != QLatin1String("jpeg") &&
           ext != QLatin1String("pdf") && ext != QLatin1String("zip");
}

// Holds the hook set by definir_ao_copiar. It is empty until then, and calling an empty
// std::function throws, so callers test it first.
std::function<void(int, EtapaCopia)>& ao_copiar_atual() {
    static std::function<void(int, EtapaCopia)> f;
    return f;
}

// zip_discard drops the archive without writing its pending changes, so leaving a scope through an
// exception never produces a file. After a successful zip_close the handle is already freed and
// must be released from the Zip, not discarded.
struct FecharZip {
    void operator()(zip_t* z) const {
        if (z) zl().zip_discard(z);
    }
};
using Zip = std::unique_ptr<zip_t, FecharZip>;

}  // namespace

namespace {

// A copy being written sits in the folder under "<archive>.gravando.<computer>.<process>.<random>"
// (and libzip's own working file, that name with one more part). The computer and the process
// in the name tell who owns it: a leftover of this computer whose process has ended belongs to
// a copy that was killed, and so does one of any computer left unchanged for hours (no copy
// takes that long, and a copy being written changes its working file all the time).
constexpr qint64 kCopiaAbandonadaSegundos = 6 * 3600;

bool copia_interrompida(const QFileInfo& info) {
    const QString nome = info.fileName();
    const qsizetype marca = nome.indexOf(QStringLiteral(".zip.gravando."));
    if (!nome.startsWith(QStringLiteral("copia_clinica_")) || marca < 0) return false;
    // Age is tested before ownership, so it applies to other computers' leftovers as well. A
    // modification time in the future gives a negative number here and does not count as old.
    if (info.lastModified().secsTo(QDateTime::currentDateTime()) > kCopiaAbandonadaSegundos) return true;
    // For "copia_clinica_20240131_080000.zip.gravando.PC1.4242.ab12" the parts are "PC1", "4242"
    // and "ab12". A process number means something only on the computer that gave it out, so
    // another computer's file is left to the age rule.
    const QStringList partes = nome.mid(marca + QStringLiteral(".zip.gravando.").size()).split(u'.');
    if (partes.size() < 3 || partes[0] != core::nome_computador()) return false;
    bool ok = false;
    const qint64 pid = partes[1].toLongLong(&ok);
    // A file of this very process may be a copy still being written, so it is kept. A number that
    // cannot be parsed proves nothing and also keeps the file.
    if (!ok || pid <= 0 || pid == QCoreApplication::applicationPid()) return false;
    return !plataforma::processo_existe(pid);
}

}  // namespace

// Returns the paths that were deleted. A file that cannot be removed is skipped without an error,
// and since criar_copia calls this at its start, a later copy tries it again.
QStringList remover_copias_interrompidas(const QString& pasta) {
    QStringList removidas;
    const QStringList filtro{QStringLiteral("copia_clinica_*.zip.gravando.*")};
    for (const QFileInfo& info : QDir(pasta).entryInfoList(filtro, QDir::Files | QDir::Hidden | QDir::System)) {
        if (!copia_interrompida(info) || !QFile::remove(info.absoluteFilePath())) continue;
        removidas << info.absoluteFilePath();
        comum::log_linha(QStringLiteral("[COPIA] Cópia interrompida removida: %1").arg(QDir::toNativeSeparators(info.fileName())));
    }
    return removidas;
}

void definir_ao_copiar(std::function<void(int tentativa, EtapaCopia etapa)> ao_copiar) {
    ao_copiar_atual() = std::move(ao_copiar);
}

namespace {

// What zip_close reports to while it reads the files: the share done, and whether to stop.
struct EstadoFechamento {
    const Acompanhamento* acompanhar = nullptr;
    int total = 0;
    // Starts below zero so that the first report, zero files done, differs from it and gets
    // through.
    int ultimo = -1;
};

// Turns libzip's fraction into a number of files: 0.5 of 7 files gives 3. A repeated number is not
// reported, so the caller hears of a change at most once per file however often libzip calls.
void ao_progredir(zip_t*, double parte, void* estado) {
    auto* e = static_cast<EstadoFechamento*>(estado);
    const int feitos = std::clamp(static_cast<int>(parte * e->total), 0, e->total);
    if (feitos == e->ultimo || !e->acompanhar->progresso) return;
    e->ultimo = feitos;
    e->acompanhar->progresso(feitos, e->total);
}

// A nonzero answer makes zip_close stop and fail, which criar_copia then tells apart from a real
// failure by reading the same flag.
int ao_perguntar_se_para(zip_t*, void* estado) {
    const auto* e = static_cast<EstadoFechamento*>(estado);
    return e->acompanhar->cancelar && e->acompanhar->cancelar->load() ? 1 : 0;
}

// Whatever way a backup or a restore ends, the memory it used goes back to the system once
// everything it held is freed (this is made first, so it goes last).
struct MemoriaDevolvidaAoFim {
    MemoriaDevolvidaAoFim() = default;
    MemoriaDevolvidaAoFim(const MemoriaDevolvidaAoFim&) = delete;
    MemoriaDevolvidaAoFim& operator=(const MemoriaDevolvidaAoFim&) = delete;
    ~MemoriaDevolvidaAoFim() { plataforma::devolver_memoria_livre(); }
};

}  // namespace

// Checks both folders, lists and packs the data in up to three rounds, flushes the archive to disk
// and renames it. `momento` supplies both the file name and the date in the marker, so the two
// agree. Files that had to be left out do not fail the copy; they come back in `ignorados`.
CopiaFeita criar_copia(const QString& pasta_dados, const QString& pasta_destino, const QDateTime& momento,
                       const Acompanhamento* acompanhar) {
    const MemoriaDevolvidaAoFim devolver;
    const QString erro_usuario = QStringLiteral("Não foi possível fazer a cópia de segurança.");
    const QDir dados(pasta_dados);
    if (!QFileInfo(pasta_dados).isDir())
        throw ErroCopia(erro_usuario + QStringLiteral(" A pasta de dados não está acessível."),
                        QStringLiteral("pasta de dados inexistente: %1").arg(pasta_dados));
    if (!QFileInfo(pasta_destino).isDir())
        throw ErroCopia(QStringLiteral("A pasta das cópias (%1) não existe ou não está acessível.")
                            .arg(QDir::toNativeSeparators(pasta_destino)),
                        QStringLiteral("pasta das cópias inexistente: %1").arg(pasta_destino));

    // Nothing of the copy is written through a link inside either folder.
    core::proteger_pasta(pasta_dados);
    core::proteger_pasta(pasta_destino);
    // Copies killed while they were written would keep patients' data there for good.
    remover_copias_interrompidas(pasta_destino);

    const QDir destino(pasta_destino);
    const QString ts = momento.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString final = destino.filePath(QStringLiteral("copia_clinica_%1.zip").arg(ts));
    // A second copy within the same second gets "_2", the next "_3", so an earlier archive is not
    // overwritten. copias_na_pasta relies on this counter for its order.
    for (int n = 2; QFileInfo::exists(final); ++n)
        final = destino.filePath(QStringLiteral("copia_clinica_%1_%2.zip").arg(ts).arg(n));
    // Written under a temporary name first: an interrupted copy never looks like a copy.
    const QString temporario = core::nome_temporario(final, QCoreApplication::applicationPid());

    // The user reads what to do about the backup folder; the file and the system's own words
    // go to the log.
    auto falha = [&](const QString& detalhe, plataforma::TipoErro tipo = plataforma::TipoErro::outro,
                     QString motivo = {}) {
        // Removing the temporary file here lets a plain "throw falha(...)" clean up after itself.
        // The lambda only builds the exception; the caller has to throw it.
        QFile::remove(temporario);
        // A reason given by the caller wins; the error's type picks the advice only when there is
        // none.
        if (motivo.isEmpty()) switch (tipo) {
            case plataforma::TipoErro::sem_espaco:
                motivo = QStringLiteral("Não há espaço livre no disco da pasta das cópias.");
                break;
            case plataforma::TipoErro::sem_permissao:
                motivo = QStringLiteral("Este computador não tem permissão para gravar na pasta das cópias.");
                break;
            case plataforma::TipoErro::inacessivel:
                motivo = QStringLiteral("A pasta das cópias não está acessível: a rede caiu ou o disco foi desconectado.");
                break;
            default:
                motivo = QStringLiteral("Verifique a pasta das cópias em Configurações e tente de novo.");
        }
        return ErroCopia(erro_usuario + QStringLiteral(" ") + motivo, detalhe);
    };

    CopiaFeita feita;
    feita.arquivo = final;
    feita.id_pasta = storage::id_da_pasta(pasta_dados);
    // The copies folder may lie inside the data folder. Its cleaned absolute path lets the listing
    // skip it, or each archive would contain the earlier ones.
    const QString raiz_destino = QDir::cleanPath(destino.absolutePath());

    // What the data folder holds now: folders and files, relative to it, sorted.
    auto listar = [&](QStringList& pastas, QStringList& arquivos) {
        // Hidden and system entries are asked for so that nothing is left out silently. The
        // iterator does not descend into linked folders, since following links is not requested.
        QDirIterator it(pasta_dados, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            // Links could lead anywhere: the data tree itself holds none.
            if (info.isSymLink()) {
                core::avisar_atalho_ignorado(QDir::cleanPath(info.absoluteFilePath()));
                continue;
            }
            const QString absoluto = QDir::cleanPath(info.absoluteFilePath());
            // The slash matters: with copies in "/d/copias", the folder "/d/copias2" must still be
            // packed.
            if (absoluto == raiz_destino || absoluto.startsWith(raiz_destino + u'/')) continue;
            const QString rel = dados.relativeFilePath(info.absoluteFilePath());
            // Folders are listed in their own right so that empty ones come back on restore.
            if (info.isDir())
                pastas << rel;
            else if (info.isFile() && !fora_da_copia(info.fileName()))
                arquivos << rel;
        }
        // Sorting makes the archive's order independent of the file system and puts a folder
        // before those inside it, as "a" sorts before "a/b".
        std::sort(pastas.begin(), pastas.end());
        std::sort(arquivos.begin(), arquivos.end());
    };

    // One attempt at the whole archive; the files are read when it is closed. Returns the
    // failure's text, empty on success.
    auto tentar = [&](const QStringList& pastas, const QStringList& arquivos, int rodada) -> QString {
        // The archive's file is made here, new and readable by its owner only; libzip writes its
        // working file beside it with the same permissions and puts it in its place when closed.
        QFile::remove(temporario);  // an earlier attempt's, empty
        // Two kinds of failure leave this lambda. Returned text means a data file could not be
        // read and another round may help; an exception means the archive itself cannot be made,
        // or the user cancelled, and ends the copy.
        plataforma::ErroSistema criado;
        if (!core::criar_arquivo_novo(temporario, {}, false, criado)) {
            if (criado.tipo == plataforma::TipoErro::atalho)
                throw ErroCopia(core::mensagem_atalho(), QStringLiteral("%1: %2").arg(temporario, QString::fromStdString(criado.texto)));
            throw falha(QStringLiteral("não foi possível criar %1: %2").arg(final, QString::fromUtf8(criado.texto.c_str())), criado.tipo);
        }
        int codigo = 0;
        // The file just created is empty and so is not a valid zip; ZIP_TRUNCATE makes libzip
        // ignore its contents and start a new archive.
        Zip zip(zl().zip_open(nome_sistema(temporario).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo));
        if (!zip) throw falha(QStringLiteral("não foi possível criar %1: %2").arg(final, texto_erro_zip(codigo)));
        // Both totals start again in each round, otherwise a retried copy would count its files
        // twice.
        feita.arquivos = 0;
        feita.bytes = 0;
        for (const QString& p : pastas) {
            // libzip ends the entry's name with a slash, and restaurar_copia recognises a folder
            // by that slash.
            if (zl().zip_dir_add(zip.get(), (kPrefixo + p).toUtf8().constData(), ZIP_FL_ENC_UTF_8) < 0)
                throw falha(QString::fromUtf8(zl().zip_strerror(zip.get())));
        }
        for (const QString& rel : arquivos) {
            zip_error_t erro;
            zl().zip_error_init(&erro);
            // Offset 0 and length -1 mean the whole file. Only the source is prepared here; the
            // contents are read in zip_close, so a file can still vanish or change in between.
            zip_source_t* fonte = zl().zip_source_file_create(nome_sistema(dados.filePath(rel)).constData(), 0, -1, &erro);
            if (!fonte) {
                const QString t = QString::fromUtf8(zl().zip_error_strerror(&erro));
                zl().zip_error_fini(&erro);
                return QStringLiteral("%1: %2").arg(rel, t);
            }
            zl().zip_error_fini(&erro);
            const zip_int64_t indice = zl().zip_file_add(zip.get(), (kPrefixo + rel).toUtf8().constData(), fonte, ZIP_FL_ENC_UTF_8);
            // On success the archive owns the source. On failure it stays ours and has to be
            // freed, or it leaks.
            if (indice < 0) {
                zl().zip_source_free(fonte);
                throw falha(QString::fromUtf8(zl().zip_strerror(zip.get())));
            }
            // Entries are deflated by default, so only the already compressed formats need a call,
            // which stores them unchanged.
            if (!comprime(rel)) zl().zip_set_file_compression(zip.get(), static_cast<zip_uint64_t>(indice), ZIP_CM_STORE, 0);
            feita.bytes += QFileInfo(dados.filePath(rel)).size();
            ++feita.arquivos;
        }

        // The marker is built after the loop because it carries the number of files this round
        // added. That number does not include the marker itself.
        core::Json marca = core::Json::object();
        marca["programa"] = kPrograma;
        marca["formato"] = kFormato;
        marca["criada_em"] = core::u8(momento.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
        marca["computador"] = core::u8(core::nome_computador());
        marca["arquivos"] = feita.arquivos;
        if (!feita.id_pasta.isEmpty()) marca["id_pasta"] = core::u8(feita.id_pasta);
        const QByteArray bytes_marca = core::serializar_json(marca);  // alive until zip_close
        // The final 0 tells libzip not to free the buffer, which stays the property of the
        // QByteArray.
        zip_source_t* fonte_marca = zl().zip_source_buffer(zip.get(), bytes_marca.constData(),
                                                           static_cast<zip_uint64_t>(bytes_marca.size()), 0);
        if (!fonte_marca || zl().zip_file_add(zip.get(), kMarca, fonte_marca, ZIP_FL_ENC_UTF_8) < 0) {
            if (fonte_marca) zl().zip_source_free(fonte_marca);
            throw falha(QString::fromUtf8(zl().zip_strerror(zip.get())));
        }
        if (ao_copiar_atual()) ao_copiar_atual()(rodada, EtapaCopia::Ler);
        // The files are read and compressed here: the user sees how far it is, and may stop it.
        EstadoFechamento estado{acompanhar, feita.arquivos, -1};
        if (acompanhar) {
            // 0.001 asks for a call about every thousandth of the work; ao_progredir then thins
            // these to whole files.
            if (zl().zip_register_progress_callback_with_state)
                zl().zip_register_progress_callback_with_state(zip.get(), 0.001, ao_progredir, nullptr, &estado);
            if (zl().zip_register_cancel_callback_with_state)
                zl().zip_register_cancel_callback_with_state(zip.get(), ao_perguntar_se_para, nullptr, &estado);
        }
        // The flag is read before closing, to stop without reading any data, and again when
        // closing fails. Without the second test a cancelled copy would look like an unreadable
        // file and start over.
        const auto cancelada = [acompanhar] { return acompanhar && acompanhar->cancelar && acompanhar->cancelar->load(); };
        if (cancelada()) {
            // Closed first: Windows removes no file a handle still holds.
            zip.reset();
            throw CopiaCancelada(falha(QStringLiteral("cancelada")));
        }
        // A failed zip_close leaves the archive open, so the handle still has to be discarded
        // before the temporary file is removed.
        if (zl().zip_close(zip.get()) != 0) {
            if (cancelada()) {
                zip.reset();
                QFile::remove(temporario);
                throw CopiaCancelada(falha(QStringLiteral("cancelada")));
            }
            // The message belongs to the archive, so it is copied before the handle goes.
            const QString t = QString::fromUtf8(zl().zip_strerror(zip.get()));
            zip.reset();  // discarded: nothing of this attempt stays
            QFile::remove(temporario);
            return t;
        }
        // zip_close has already freed the handle; letting the Zip discard it again would free it
        // twice.
        zip.release();
        return {};
    };

    // A file that vanished or changed while it was read fails the attempt: the folder is looked
    // at again and the copy starts over, a few times; files that still cannot be read are then
    // left out, and named.
    constexpr int kRodadas = 3;
    // The first list is what the user had when the copy began, the last is what was really packed;
    // their difference becomes `ignorados`. Files found unreadable stay out of the remaining
    // rounds.
    QStringList primeira_lista, nao_legiveis, ultima_lista;
    QString erro_rodada;
    for (int rodada = 1;; ++rodada) {
        QStringList pastas, arquivos;
        if (ao_copiar_atual()) ao_copiar_atual()(rodada, EtapaCopia::Listar);
        listar(pastas, arquivos);
        if (rodada == 1) primeira_lista = arquivos;
        for (const QString& n : std::as_const(nao_legiveis)) arquivos.removeAll(n);
        erro_rodada = tentar(pastas, arquivos, rodada);
        if (erro_rodada.isEmpty()) {
            ultima_lista = arquivos;
            break;
        }
        // With three rounds, a failure in the first or second leads to a pause and a new listing;
        // a failure in the third gives up without waiting.
        comum::log_linha(QStringLiteral("[COPIA] Arquivo mudou ou sumiu durante a cópia (%1); tentando de novo").arg(erro_rodada));
        if (rodada == kRodadas)
            throw falha(erro_rodada, plataforma::TipoErro::outro,
                        QStringLiteral("Os arquivos dos pacientes mudaram o tempo todo enquanto a cópia era feita; "
                                       "tente de novo em alguns minutos."));
        // This blocks the calling thread, giving a program that is saving a file a moment to
        // finish.
        QThread::msleep(200);
        // Each file is opened to find those that are there but cannot be read, for example held by
        // another program. One that has vanished is not marked, because the next listing drops it
        // by itself.
        for (const QString& rel : std::as_const(arquivos)) {
            QFile f(dados.filePath(rel));
            if (QFileInfo(f.fileName()).isFile() && !f.open(QIODevice::ReadOnly)) nao_legiveis << rel;
        }
    }
    // If the first list was a, b, c and b vanished before the second round, the last list is a, c
    // and b is reported. Files that appeared meanwhile and were packed are not mentioned.
    for (const QString& rel : std::as_const(primeira_lista))
        if (!ultima_lista.contains(rel)) feita.ignorados << rel;
    // Adds a file that first appeared in a later round and could not be read, which the comparison
    // above cannot see.
    for (const QString& rel : std::as_const(nao_legiveis))
        if (!feita.ignorados.contains(rel)) feita.ignorados << rel;
    for (const QString& rel : std::as_const(feita.ignorados))
        comum::log_linha(QStringLiteral("[COPIA] Arquivo deixado fora da cópia (sumiu ou não pôde ser lido): %1").arg(rel));

    // The contents are forced to disk before the rename, so a power cut does not leave the final
    // name on an incomplete archive. The file is opened for writing as well because Windows
    // flushes only handles with write access.
    QFile pronto(temporario);
    if (!pronto.open(QIODevice::ReadWrite) || !plataforma::sincronizar_descritor(pronto.handle()))
        throw falha(QStringLiteral("%1: %2").arg(temporario, pronto.errorString()));
    // Closed before the rename, as Windows generally refuses to move a file that is still open.
    pronto.close();
    plataforma::ErroSistema erro;
    if (!core::substituir_arquivo(temporario, final, erro))
        throw falha(QStringLiteral("%1: %2").arg(final, QString::fromUtf8(erro.texto.c_str())), erro.tipo);
    return feita;
}

// Returns full paths, oldest first; remover_copias_antigas depends on this order. Files whose
// names do not fit the pattern are ignored, so other zips kept in the folder are neither listed
// nor deleted.
QStringList copias_na_pasta(const QString& pasta) {
    QStringList nomes;
    for (const QString& n : QDir(pasta).entryList(QDir::Files)) {
        if (padrao_nome().match(n).hasMatch()) nomes << n;
    }
    // By time, then by the "_2" of a second copy of the same second.
    std::sort(nomes.begin(), nomes.end(), [](const QString& a, const QString& b) {
        const auto ma = padrao_nome().match(a);
        const auto mb = padrao_nome().match(b);
        // Date and time have fixed widths, so comparing them as text gives the order in time.
        const QString ta = ma.captured(1) + ma.captured(2), tb = mb.captured(1) + mb.captured(2);
        if (ta != tb) return ta < tb;
        // The counter is compared as a number, so "_10" comes after "_2". Without a counter the
        // text is empty and reads as 0, which puts the first copy of that second ahead.
        return ma.captured(3).mid(1).toInt() < mb.captured(3).mid(1).toInt();
    });
    QStringList caminhos;
    for (const QString& n : nomes) caminhos << QDir(pasta).filePath(n);
    return caminhos;
}

QStringList remover_copias_antigas(const QString& pasta, int manter) {
    const QStringList todas = copias_na_pasta(pasta);
    QStringList removidas;
    // Stops when only `manter` copies are left: with 32 copies and 30 to keep, indexes 0 and 1 are
    // deleted and index 2 fails the test, as 2 + 30 is not below 32. A file that cannot be deleted
    // is left out of the result.
    for (qsizetype i = 0; i + manter < todas.size(); ++i) {
        if (QFile::remove(todas[i])) removidas << todas[i];
    }
    return removidas;
}

// Makes at most one copy per calendar day of `momento`. An empty result means the day already had
// one, made automatically or by hand; failures of criar_copia pass through to the caller.
QString copia_do_dia(const QString& pasta_dados, const QString& pasta_destino, const QDateTime& momento) {
    const QString dia = QStringLiteral("copia_clinica_") + momento.toString(QStringLiteral("yyyyMMdd")) + u'_';
    for (const QString& c : copias_na_pasta(pasta_destino)) {
        if (QFileInfo(c).fileName().startsWith(dia)) return {};
    }
    const CopiaFeita feita = criar_copia(pasta_dados, pasta_destino, momento);
    // Old copies go only after the new one is complete, so a failed backup never costs an earlier
    // one.
    remover_copias_antigas(pasta_destino, 30);
    return feita.arquivo;
}

QString pasta_para_restaurar(const QString& pasta_dados, const QDateTime& momento) {
    // cleanPath drops a trailing slash, without which fileName() would be empty and the new name
    // would lose its beginning.
    const QFileInfo info(QDir::cleanPath(pasta_dados));
    const QString base = info.absoluteDir().filePath(info.fileName() + QStringLiteral("_restaurada_") +
                                                     momento.toString(QStringLiteral("yyyyMMdd_HHmmss")));
    QString p = base;
    // Only picks a free name beside the data folder, such as
    // "dados_local_restaurada_20240131_080000"; nothing is created. The ".parcial" name must be
    // free as well, because restaurar_copia refuses to start when it exists.
    for (int n = 2; QFileInfo::exists(p) || QFileInfo::exists(p + QStringLiteral(".parcial")); ++n)
        p = base + QStringLiteral("_%1").arg(n);
    return p;
}

namespace {

const QString kCorrompida = QStringLiteral(
    "O arquivo escolhido não pôde ser lido como cópia de segurança: ele está danificado ou não é um arquivo .zip. "
    "Nada foi alterado.");
const QString kEstranha = QStringLiteral(
    "O arquivo escolhido não é uma cópia de segurança feita por este programa. Nada foi alterado.");

const QString kExpansao = QStringLiteral(
    "A cópia contém um arquivo que se expandiria muito além do normal (%1) e não foi restaurada. Nada foi alterado.");
// Entries up to this size are not checked for their ratio (small text compresses very well).
constexpr zip_uint64_t kLimiteRazao = 1024 * 1024;

// Why an entry's path (after "dados_local/") is unsafe to unpack; empty when it is safe.
QString caminho_inseguro(const QString& rel) {
    if (rel.contains(u'\\')) return QStringLiteral("barra invertida");
    if (rel.startsWith(u'/')) return QStringLiteral("caminho absoluto");
    // Covers both a drive such as "C:" and a named stream such as "a.txt:b".
    if (rel.contains(u':')) return QStringLiteral("unidade ou fluxo do Windows");
    for (const QChar c : rel)
        if (c.unicode() < 0x20) return QStringLiteral("caractere de controle");
    QString sem_barra = rel;
    // One final slash is the normal mark of a folder. With two, as in "a//", an empty component
    // remains and the entry is refused.
    if (sem_barra.endsWith(u'/')) sem_barra.chop(1);
    for (const QString& parte : sem_barra.split(u'/')) {
        // "a/../b" is refused for its ".." even though it would stay inside the folder; paths are
        // rejected, not normalised.
        if (parte.isEmpty() || parte == QLatin1String(".") || parte == QLatin1String(".."))
            return QStringLiteral("componente \"%1\"").arg(parte);
    }
    return {};
}

bool eh_link(zip_t* z, zip_uint64_t i) {
    zip_uint8_t sistema = 0;
    zip_uint32_t atributos = 0;
    if (zl().zip_file_get_external_attributes(z, i, 0, &sistema, &atributos) != 0) return false;
    // Archives made on Unix keep the file mode in the upper 16 bits. The mask leaves the file
    // type: a link's 0120777 gives 0120000, while a regular file's 0100644 gives 0100000.
    return sistema == ZIP_OPSYS_UNIX && ((atributos >> 16) & 0170000) == 0120000;
}

}  // namespace

// Works in two passes: the first checks names, sizes and the marker without touching the disk, the
// second unpacks what the first collected. `destino` must not exist yet, so existing data is never
// merged with or replaced by the copy.
CopiaRestaurada restaurar_copia(const QString& arquivo_zip, const QString& destino, const Acompanhamento* acompanhar) {
    const MemoriaDevolvidaAoFim devolver;
    if (!QFileInfo(arquivo_zip).isFile())
        throw ErroCopia(QStringLiteral("Arquivo não encontrado."), QStringLiteral("cópia inexistente: %1").arg(arquivo_zip));
    if (QFileInfo::exists(destino))
        throw ErroCopia(QStringLiteral("A pasta %1 já existe; nada foi alterado.").arg(QDir::toNativeSeparators(destino)),
                        QStringLiteral("destino já existe: %1").arg(destino));

    int codigo = 0;
    // ZIP_CHECKCONS adds stricter checks of the archive's structure at opening, so a damaged file
    // is refused before any entry is looked at.
    Zip zip(zl().zip_open(nome_sistema(arquivo_zip).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo));
    if (!zip) throw ErroCopia(kCorrompida, QStringLiteral("%1: %2").arg(arquivo_zip, texto_erro_zip(codigo)));

    // First every entry is checked, before anything is written.
    const zip_int64_t total = zl().zip_get_num_entries(zip.get(), 0);
    struct Entrada {
        zip_uint64_t indice;
        QString rel;
        bool pasta;
        // The declared uncompressed size. The second pass holds the entry to it, neither more nor
        // fewer bytes.
        zip_uint64_t tamanho;
        time_t mtime;
    };
    QList<Entrada> entradas;
    // Names go in without the folder's final slash, so a folder "a/" and a file "a" count as the
    // same entry and are refused.
    QSet<QString> vistas;
    std::optional<core::Json> marca;
    qint64 bytes = 0;
    for (zip_int64_t i = 0; i < total; ++i) {
        const auto idx = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        zl().zip_stat_init(&st);
        const char* nome_bruto = zl().zip_get_name(zip.get(), idx, ZIP_FL_ENC_GUESS);
        if (!nome_bruto || zl().zip_stat_index(zip.get(), idx, 0, &st) != 0)
            throw ErroCopia(kCorrompida, QString::fromUtf8(zl().zip_strerror(zip.get())));
        const QString nome = QString::fromUtf8(nome_bruto);
        if (nome == QLatin1String(kMarca)) {
            zip_file_t* f = zl().zip_fopen_index(zip.get(), idx, 0);
            // The buffer is capped at 64 KiB, so the size an archive declares for its marker
            // cannot demand more memory than that.
            QByteArray b(static_cast<qsizetype>(std::min<zip_uint64_t>(st.size, 65536)), '\0');
            const zip_int64_t lidos = f ? zl().zip_fread(f, b.data(), static_cast<zip_uint64_t>(b.size())) : -1;
            if (f) zl().zip_fclose(f);
            if (lidos < 0) throw ErroCopia(kCorrompida, QStringLiteral("marca ilegível"));
            b.truncate(static_cast<qsizetype>(lidos));
            marca = core::analisar_json_opcional(b);
            // The marker is not added to `entradas`, so it is never unpacked into the data folder.
            continue;
        }
        if (nome == kPrefixo) continue;
        if (!nome.startsWith(kPrefixo))
            throw ErroCopia(kEstranha, QStringLiteral("entrada fora de dados_local/: %1").arg(nome));
        const QString rel = nome.mid(kPrefixo.size());
        if (const QString motivo = caminho_inseguro(rel); !motivo.isEmpty())
            throw ErroCopia(QStringLiteral("A cópia contém um caminho inseguro (%1) e não foi restaurada. Nada foi alterado.").arg(nome),
                            QStringLiteral("entrada recusada (%1): %2").arg(motivo, nome));
        if (eh_link(zip.get(), idx))
            throw ErroCopia(QStringLiteral("A cópia contém um atalho (%1) e não foi restaurada. Nada foi alterado.").arg(nome),
                            QStringLiteral("entrada recusada (link): %1").arg(nome));
        const bool pasta = rel.endsWith(u'/');
        const QString limpo = pasta ? rel.chopped(1) : rel;
        if (vistas.contains(limpo))
            throw ErroCopia(kCorrompida, QStringLiteral("entrada repetida: %1").arg(nome));
        vistas.insert(limpo);
        // An entry that expands far beyond what the program's files ever do is a trap (an
        // archive made to fill the disk), not a backup.
        if (!pasta && st.size > kLimiteRazao) {
            // 5 MiB stored in 50 KiB gives a ratio of 102.4. When the compressed size is unknown
            // or zero the ratio is set to 1e9, so a large entry that cannot be checked is refused.
            const bool tem_comprimido = (st.valid & ZIP_STAT_COMP_SIZE) && st.comp_size > 0;
            const double razao = tem_comprimido ? double(st.size) / double(st.comp_size) : 1e9;
            if (razao > kRazaoMaximaEntrada)
                throw ErroCopia(kExpansao.arg(nome), QStringLiteral("entrada recusada (expande %1 vezes: %2 -> %3 bytes): %4")
                                                         .arg(razao, 0, 'f', 0)
                                                         .arg(tem_comprimido ? st.comp_size : 0)
                                                         .arg(st.size)
                                                         .arg(nome));
        }
        entradas.push_back({idx, limpo, pasta, st.size, (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0});
        bytes += static_cast<qint64>(st.size);
    }
    // This waits until the loop is over because the marker may stand anywhere; criar_copia adds it
    // last.
    if (!marca || !marca->is_object() || core::texto_json(*marca, "programa") != QLatin1String(kPrograma))
        throw ErroCopia(kEstranha, QStringLiteral("sem a marca do programa: %1").arg(arquivo_zip));

    // `destino` does not exist yet, so the space is measured on its parent's disk. One MiB is
    // asked for on top of the declared sizes, and the test is skipped when the free space cannot
    // be determined.
    const QString pai = QFileInfo(destino).absolutePath();
    const QStorageInfo disco(pai);
    if (disco.isValid() && disco.bytesAvailable() >= 0 && disco.bytesAvailable() < bytes + 1048576)
        throw ErroCopia(QStringLiteral("Não há espaço livre suficiente em %1 para restaurar a cópia. Nada foi alterado.")
                            .arg(QDir::toNativeSeparators(pai)),
                        QStringLiteral("espaço insuficiente: %1 bytes").arg(bytes));

    // Unpacked into a folder of its own, which takes the final name only when complete.
    const QString parcial = destino + QStringLiteral(".parcial");
    // Like the data folder itself: folders open to their owner only, files readable by it only.
    auto criar = [](const QString& pasta) {
        // The exception becomes a bool so that each caller can throw its own message and, once
        // unpacking has begun, remove the partial folder first.
        try {
            storage::criar_pasta(pasta);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    };
    // exists() follows links and answers no for one that leads nowhere, so isSymLink() is asked
    // too. A failure here does not go through `desfazer`: a folder that was already there is not
    // ours to delete.
    if (QFileInfo::exists(parcial) || QFileInfo(parcial).isSymLink() || !criar(parcial))
        throw ErroCopia(QStringLiteral("Não foi possível criar a pasta %1. Nada foi alterado.").arg(QDir::toNativeSeparators(parcial)),
                        QStringLiteral("não foi possível criar %1").arg(parcial));
    core::proteger_pasta(parcial);
    const QString raiz = QDir::cleanPath(QDir(parcial).absolutePath());
    // To be used only once this call has created `parcial`, since it deletes the whole folder.
    // Like `falha` in criar_copia it returns the exception for the caller to throw.
    auto desfazer = [&](const QString& mensagem, const QString& detalhe) {
        QDir(parcial).removeRecursively();
        return ErroCopia(mensagem, detalhe);
    };

    CopiaRestaurada feita;
    QStringList escritos_todos;
    QByteArray bloco(1 << 16, '\0');
    int arquivos_total = 0;
    for (const Entrada& e : entradas) arquivos_total += e.pasta ? 0 : 1;
    int arquivos_feitos = 0;
    for (const Entrada& e : entradas) {
        // Looked at between entries, so a large file is finished before a cancel takes effect.
        if (acompanhar && acompanhar->cancelar && acompanhar->cancelar->load())
            throw CopiaCancelada(desfazer(kCorrompida, QStringLiteral("cancelada")));
        // Reports the files finished before this one: with three files the calls are 0, 1 and 2 of
        // 3.
        if (acompanhar && acompanhar->progresso && !e.pasta) acompanhar->progresso(arquivos_feitos++, arquivos_total);
        // A second barrier after caminho_inseguro: the path is resolved and must still lie below
        // the partial folder, whatever the first check let through.
        const QString alvo = QDir::cleanPath(raiz + u'/' + e.rel);
        if (!alvo.startsWith(raiz + u'/'))
            throw desfazer(kEstranha, QStringLiteral("entrada fora da pasta: %1").arg(e.rel));
        if (e.pasta) {
            if (!criar(alvo)) throw desfazer(kCorrompida, QStringLiteral("não foi possível criar %1").arg(alvo));
            continue;
        }
        // An archive need not have an entry for each folder, nor list it before its files, so the
        // parent is created here.
        if (!criar(QFileInfo(alvo).absolutePath()))
            throw desfazer(kCorrompida, QStringLiteral("não foi possível criar a pasta de %1").arg(alvo));
        zip_file_t* origem = zl().zip_fopen_index(zip.get(), e.indice, 0);
        if (!origem) throw desfazer(kCorrompida, QString::fromUtf8(zl().zip_strerror(zip.get())));
        QFile saida(alvo);
        // NewOnly refuses to write over a file already unpacked. On a disk that ignores case,
        // "A.txt" and "a.txt" pass the repeated-name check but meet here, and the restore is
        // undone.
        if (!saida.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            zl().zip_fclose(origem);
            throw desfazer(QStringLiteral("Não foi possível gravar a cópia restaurada. Nada foi alterado."),
                           QStringLiteral("%1: %2").arg(alvo, saida.errorString()));
        }
        zip_uint64_t escritos = 0;
        bool ok = true;
        for (;;) {
            const zip_int64_t n = zl().zip_fread(origem, bloco.data(), static_cast<zip_uint64_t>(bloco.size()));
            if (n < 0) ok = false;
            if (n <= 0) break;
            escritos += static_cast<zip_uint64_t>(n);
            // Tested before the block is written, so a file never takes more disk space than it
            // declared and the space check above holds.
            if (escritos > e.tamanho) {
                // More bytes than the entry declares: the archive lies about its sizes.
                zl().zip_fclose(origem);
                saida.close();
                throw desfazer(kExpansao.arg(kPrefixo + e.rel),
                               QStringLiteral("%1: mais bytes do que os %2 declarados").arg(e.rel).arg(e.tamanho));
            }
            if (saida.write(bloco.constData(), n) != n) {
                ok = false;
                break;
            }
        }
        // The CRC of the entry is checked as its last bytes are read.
        const QString erro_zip = QString::fromUtf8(zl().zip_file_strerror(origem));
        // zip_fclose stands first so that it runs even when reading or writing has failed. The
        // count catches an entry that ends too early, and flush() catches a write error still
        // waiting in Qt's buffer.
        ok = zl().zip_fclose(origem) == 0 && ok && escritos == e.tamanho && saida.flush();
        saida.close();
        if (!ok) throw desfazer(kCorrompida, QStringLiteral("%1: %2").arg(e.rel, erro_zip));
        // Set after the file is closed, since a later write would replace it with the current
        // time. Zero means the archive gave no time; failing to set it is not an error.
        if (e.mtime > 0) {
            QFile f(alvo);
            if (f.open(QIODevice::ReadWrite))
                f.setFileTime(QDateTime::fromSecsSinceEpoch(e.mtime), QFileDevice::FileModificationTime);
        }
        escritos_todos << alvo;
        ++feita.arquivos;
    }
    // Everything reaches the disk before the folder takes its final name: a power cut never
    // leaves a data folder with empty files.
    if (!plataforma::sincronizar_sistema_de_arquivos(nome_sistema(parcial).toStdString())) {
        // When the whole file system cannot be flushed in one call, each restored file is flushed
        // by itself, and one failure undoes the restore.
        for (const QString& arquivo : std::as_const(escritos_todos)) {
            QFile f(arquivo);
            if (!f.open(QIODevice::ReadWrite) || !plataforma::sincronizar_descritor(f.handle()))
                throw desfazer(QStringLiteral("Não foi possível gravar a cópia restaurada. Nada foi alterado."),
                               QStringLiteral("%1: %2").arg(arquivo, f.errorString()));
        }
    }
    // Both names share a parent folder, so this is a rename and not a copy, and the complete
    // folder appears in one step.
    if (!QDir().rename(parcial, destino))
        throw desfazer(QStringLiteral("Não foi possível criar a pasta %1. Nada foi alterado.").arg(QDir::toNativeSeparators(destino)),
                       QStringLiteral("não foi possível renomear %1").arg(parcial));
    feita.pasta = destino;
    feita.id_pasta = core::texto_json(*marca, "id_pasta");
    const QDateTime criada =
        QDateTime::fromString(core::texto_json(*marca, "criada_em"), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // A missing or malformed date leaves `criada_em` as it was; the restore still succeeds.
    if (criada.isValid()) feita.criada_em = criada.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    return feita;
}

}  // namespace copia
