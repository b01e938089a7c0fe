#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/core/trava.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <mutex>

#include <algorithm>

namespace storage {

using core::Json;

namespace {

QString texto_limpo(const QString& s) { return s.trimmed(); }

// How the busy message names a patient record.
const QString kDescricaoFicha = QStringLiteral("O prontuário deste paciente");

// The record's `nome` when it is a text; anything else counts as absent.
QString nome_do_registro(const Json& ficha) {
    if (!ficha.is_object()) return {};
    const auto it = ficha.find("nome");
    if (it == ficha.end() || !it->is_string()) return {};
    return core::qs(it->get<std::string>()).trimmed();
}

// Keeps the bytes of a record that is about to be replaced beside it; returns the copy's path.
QString guardar_copia(const QString& caminho, const QByteArray& bytes) {
    const QString copia = caminho + QStringLiteral(".ilegivel_") + _ts_now();
    core::gravar_arquivo_atomico(copia, bytes);
    return copia;
}

}  // namespace

namespace {

FichaLida ficha_de(const core::LeituraArquivo& l) {
    FichaLida lida;
    if (!l.existe) return lida;
    lida.estado = EstadoFicha::ilegivel;
    lida.bruto = l.bytes;
    if (!l.inteira) return lida;
    auto j = core::analisar_json_opcional(lida.bruto);
    if (!j || !j->is_object()) return lida;
    lida.estado = EstadoFicha::objeto;
    lida.dados = std::move(*j);
    return lida;
}

// The records this program has read or written in this run. One of them missing now was there
// a moment ago: on a shared folder a replace in flight, or refused because another computer
// holds the file open, can hide it for a second. No writer rebuilds it from nothing.
struct FichasVistas {
    std::mutex trava;
    QSet<QString> caminhos;
};
FichasVistas& fichas_vistas() {
    static FichasVistas v;
    return v;
}
QString chave_ficha(const QString& caminho) { return QDir::cleanPath(QFileInfo(caminho).absoluteFilePath()); }
void marcar_vista(const QString& caminho) {
    const QString chave = chave_ficha(caminho);
    FichasVistas& v = fichas_vistas();
    const std::lock_guard<std::mutex> g(v.trava);
    v.caminhos.insert(chave);
}
bool foi_vista(const QString& caminho) {
    const QString chave = chave_ficha(caminho);
    FichasVistas& v = fichas_vistas();
    const std::lock_guard<std::mutex> g(v.trava);
    return v.caminhos.contains(chave);
}

// The refusal of a writer that finds missing a record that should be there.
FichaAusente ficha_sumiu(const QString& caminho) {
    return FichaAusente(
        QStringLiteral("a ficha %1 sumiu de uma pasta de paciente que ainda tem outros arquivos; "
                       "nada foi gravado")
            .arg(caminho)
            .toStdString(),
        QStringLiteral("O prontuário deste paciente (ficha.json) não foi encontrado na pasta de dados, "
                       "embora a pasta do paciente ainda exista. Verifique a pasta compartilhada e a "
                       "cópia de segurança mais recente; se o paciente nunca foi cadastrado, salve "
                       "antes a ficha dele. Nada foi gravado."));
}

// Whether the folder of the record `caminho` holds anything of the patient besides the record
// itself and its lock and temporary files: the record was there, and should still be.
bool pasta_em_uso(const QString& caminho) {
    const QFileInfo info(caminho);
    const QString proprio = info.fileName() + u'.';
    const auto nomes = info.absoluteDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& n : nomes) {
        if (n == info.fileName()) continue;
        if (n.startsWith(proprio) && (core::eh_nome_de_trava(n) || n.contains(QStringLiteral(".gravando.")))) continue;
        return true;
    }
    return false;
}

}  // namespace

FichaLida ler_ficha(const QString& caminho) {
    FichaLida lida = ficha_de(core::ler_arquivo(caminho));
    if (lida.estado == EstadoFicha::objeto) marcar_vista(caminho);
    return lida;
}

Json alterar_ficha(const QString& caminho, SeAusente se_ausente,
                   const std::function<void(Json& ficha)>& alterar) {
    // Another computer may change other keys of the same record meanwhile: the whole
    // read-change-write happens under the record's lock, and the commit is fenced.
    Json escrita;
    core::alterar_sob_trava(
        caminho, kDescricaoFicha,
        [&](const core::LeituraArquivo& bruta) -> std::optional<QByteArray> {
            FichaLida lida = ficha_de(bruta);
            if (lida.estado == EstadoFicha::ilegivel) {
                throw FichaIlegivel(
                    QStringLiteral("a ficha %1 não pode ser lida como um objeto JSON; nada foi gravado")
                        .arg(caminho)
                        .toStdString());
            }
            if (lida.estado == EstadoFicha::ausente) {
                if (se_ausente == SeAusente::recusar)
                    throw FichaAusente(QStringLiteral("a ficha %1 não existe").arg(caminho).toStdString());
                if (foi_vista(caminho) || pasta_em_uso(caminho)) throw ficha_sumiu(caminho);
            }
            Json ficha = std::move(lida.dados);
            if (alterar) alterar(ficha);
            escrita = std::move(ficha);
            return core::serializar_json(escrita);
        },
        [&] { return foi_vista(caminho) || pasta_em_uso(caminho); });
    marcar_vista(caminho);
    return escrita;
}

Json alterar_ficha_paciente(const QString& base, const QString& nome, SeAusente se_ausente,
                            const std::function<void(Json& ficha)>& alterar) {
    return alterar_ficha(ficha_path(base, nome), se_ausente, alterar);
}

QString save_patient_profile(const QString& base, const QString& nome, const QString& cpf,
                             const QString& telefone, const QString& email,
                             const QString& endereco) {
    const QString caminho = ficha_path(base, nome);
    Json ficha = Json::object();
    ficha["nome"] = core::u8(texto_limpo(nome));
    ficha["cpf"] = core::u8(texto_limpo(cpf));
    ficha["telefone"] = core::u8(texto_limpo(telefone));
    ficha["email"] = core::u8(texto_limpo(email));
    ficha["endereco"] = core::u8(texto_limpo(endereco));
    ficha["atualizado_em"] = core::u8(_iso_now());
    core::alterar_sob_trava(caminho, kDescricaoFicha, [&](const core::LeituraArquivo& bruta) {
        // The patient's medical history is not personal data this writer replaces: losing it
        // would hide an allergy from the dentist, so it stays, after the six keys.
        Json nova = ficha;
        const FichaLida antiga = ficha_de(bruta);
        const auto an = antiga.dados.find("anamnese");
        if (an != antiga.dados.end() && an->is_object()) nova["anamnese"] = *an;
        return core::serializar_json(nova);
    });
    return caminho;
}

Json load_patient_profile(const QString& base, const QString& nome) {
    try {
        FichaLida lida = ler_ficha(ficha_path(base, nome));
        return std::move(lida.dados);
    } catch (const std::exception&) {
        // The patient folder cannot be made: there is no record to read.
        return Json::object();
    }
}

QString nome_exibicao_paciente(const QString& base, const QString& paciente_slug) {
    const QString slug = paciente_slug.trimmed();
    if (slug.isEmpty()) return {};
    const QString nome = nome_do_registro(load_patient_profile(base, slug));
    return nome.isEmpty() ? titulo_slug(slug) : nome;
}

FichaSalva salvar_ficha_formulario(const QString& base, const CamposFicha& campos, const QString& pasta,
                                   bool recriar) {
    FichaSalva salva;
    salva.slug = pasta.isEmpty() ? slugify_name(campos.nome.trimmed()) : pasta;
    // A patient whose folder is gone altogether (removed on purpose) starts afresh; a record
    // that was read or written in this run, or whose folder still holds the patient's other
    // files, was there, and is not replaced by the form's keys alone unless the user said so.
    const bool pasta_existia = QFileInfo(caminho_dados(base, {QStringLiteral("pacientes"), salva.slug})).isDir();
    salva.caminho = ficha_path(base, salva.slug);
    const bool deve_existir =
        !recriar && pasta_existia && (foi_vista(salva.caminho) || pasta_em_uso(salva.caminho));

    // Under the record's lock, fenced: the keys the form does not own are taken from the
    // record as it is at the commit, even when another computer changed it meanwhile.
    core::alterar_sob_trava(
        salva.caminho, kDescricaoFicha,
        [&](const core::LeituraArquivo& bruta) -> std::optional<QByteArray> {
            FichaLida antiga = ficha_de(bruta);
            salva.copia_ilegivel.clear();

            Json ficha = Json::object();
            ficha["nome"] = core::u8(texto_limpo(campos.nome));
            ficha["cpf"] = core::u8(texto_limpo(campos.cpf));
            ficha["telefone"] = core::u8(texto_limpo(campos.telefone));
            ficha["email"] = core::u8(texto_limpo(campos.email));
            ficha["endereco"] = core::u8(texto_limpo(campos.endereco));
            ficha["nascimento"] = core::u8(texto_limpo(campos.nascimento));
            ficha["atualizado_em"] = core::u8(_iso_now());

            switch (antiga.estado) {
            case EstadoFicha::ausente:
                if (deve_existir) throw ficha_sumiu(salva.caminho);
                ficha["agendamentos"] = Json::array();
                break;
            case EstadoFicha::objeto: {
                const auto ag = antiga.dados.find("agendamentos");
                if (ag != antiga.dados.end() && ag->is_array()) {
                    ficha["agendamentos"] = *ag;
                } else if (ag != antiga.dados.end()) {
                    // Appointments in a form the program cannot read are left out of the new record;
                    // the old file is kept beside it so that nothing typed is lost.
                    salva.copia_ilegivel = guardar_copia(salva.caminho, antiga.bruto);
                }
                // Keys the form does not own (the agreed value, for one) stay, in their order.
                for (auto it = antiga.dados.begin(); it != antiga.dados.end(); ++it) {
                    if (!ficha.contains(it.key()) && it.key() != "agendamentos") {
                        ficha[it.key()] = it.value();
                    }
                }
                break;
            }
            case EstadoFicha::ilegivel:
                // The new record cannot carry anything over from a damaged file, so the file is kept
                // beside it first; an empty file holds nothing worth keeping.
                const QFileInfo info(salva.caminho);
                if (!info.isFile()) {
                    // Something that is not a file is in the record's place.
                    throw core::ErroArquivo(
                        QStringLiteral("%1 não é um arquivo").arg(salva.caminho).toStdString());
                }
                if (antiga.bruto.size() != info.size()) {
                    // The file could not be read whole: it cannot be kept, so it is not replaced.
                    throw core::ErroArquivo(
                        QStringLiteral("não foi possível ler %1").arg(salva.caminho).toStdString());
                }
                if (!antiga.bruto.isEmpty()) salva.copia_ilegivel = guardar_copia(salva.caminho, antiga.bruto);
                break;
            }

            const QString sexo = texto_limpo(campos.sexo);
            if (!sexo.isEmpty() || ficha.contains("sexo")) ficha["sexo"] = core::u8(sexo);
            Json responsavel = Json::object();
            responsavel["nome"] = core::u8(texto_limpo(campos.resp_nome));
            responsavel["cpf"] = core::u8(texto_limpo(campos.resp_cpf));
            responsavel["telefone"] = core::u8(texto_limpo(campos.resp_telefone));
            responsavel["relacao"] = core::u8(texto_limpo(campos.resp_relacao));
            const bool com_responsavel = std::any_of(responsavel.begin(), responsavel.end(),
                                                     [](const Json& v) { return !v.get<std::string>().empty(); });
            if (com_responsavel) ficha["responsavel"] = std::move(responsavel);
            else ficha.erase("responsavel");

            return core::serializar_json(ficha);
        },
        [&] { return deve_existir || pasta_em_uso(salva.caminho); });
    marcar_vista(salva.caminho);
    return salva;
}

namespace {

QString so_digitos(const QString& s) {
    QString out;
    for (QChar c : s) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out += c;
    }
    return out;
}

// A birth date by its numbers ("01/02/1990" and "1/2/1990" give the same); a text without
// digits by itself, in lower case.
QString data_comparavel(const QString& s) {
    QStringList numeros;
    QString atual;
    for (QChar c : s + QLatin1Char(' ')) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            atual += c;
        } else if (!atual.isEmpty()) {
            numeros << QString::number(atual.toLongLong());
            atual.clear();
        }
    }
    return numeros.isEmpty() ? s.trimmed().toLower() : numeros.join(QLatin1Char('/'));
}

bool difere(const QString& a, const QString& b) { return !a.isEmpty() && !b.isEmpty() && a != b; }

bool mesmo(const QString& a, const QString& b) { return !a.isEmpty() && a == b; }

FichaLida ficha_da_pasta(const QString& base, const QString& slug) {
    return ler_ficha(QDir(QDir(patients_root(base)).filePath(slug)).filePath(QStringLiteral("ficha.json")));
}

}  // namespace

bool outra_pessoa(const Json& ficha, const CamposFicha& campos) {
    if (nome_do_registro(ficha).isEmpty()) return false;
    const QString cpf = so_digitos(core::so_texto_json(ficha, "cpf"));
    const QString nasc = data_comparavel(core::so_texto_json(ficha, "nascimento"));
    return difere(cpf, so_digitos(campos.cpf)) || difere(nasc, data_comparavel(campos.nascimento));
}

std::optional<Homonimo> homonimo_diferente(const QString& base, const CamposFicha& campos) {
    try {
        const QString slug = slugify_name(campos.nome.trimmed());
        const FichaLida lida = ficha_da_pasta(base, slug);
        if (lida.estado != EstadoFicha::objeto || !outra_pessoa(lida.dados, campos)) return std::nullopt;
        return Homonimo{slug, nome_do_registro(lida.dados), core::so_texto_json(lida.dados, "cpf").trimmed(),
                        core::so_texto_json(lida.dados, "nascimento").trimmed()};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QString pasta_para_outro(const QString& base, const CamposFicha& campos) {
    const QString slug = slugify_name(campos.nome.trimmed());
    const QDir raiz(patients_root(base));
    const QString cpf = so_digitos(campos.cpf);
    const QString nasc = data_comparavel(campos.nascimento);
    for (int n = 2;; ++n) {
        const QString pasta = QStringLiteral("%1_%2").arg(slug).arg(n);
        if (!QFileInfo::exists(raiz.filePath(pasta))) return pasta;
        const FichaLida lida = ficha_da_pasta(base, pasta);
        if (lida.estado != EstadoFicha::objeto || outra_pessoa(lida.dados, campos)) continue;
        if (nome_do_registro(lida.dados).isEmpty() || slugify_name(nome_do_registro(lida.dados)) != slug) continue;
        if (mesmo(so_digitos(core::so_texto_json(lida.dados, "cpf")), cpf) ||
            (nasc.isEmpty() ? false : mesmo(data_comparavel(core::so_texto_json(lida.dados, "nascimento")), nasc)))
            return pasta;
    }
}

}  // namespace storage
