#pragma once

// WhatsApp from the screens that send messages (the agenda's confirmations, the month's
// birthdays): the wa.me link opened with the system's opener (the program itself sends nothing
// and uses no network), whom a patient's message goes to, and the clinic's area code.

#include "clinica_desktop/core/mensagens.h"

#include <QString>

namespace dados {
class Clinica;
}

namespace telas {
class Contexto;
}

namespace telas::whatsapp {

// The clinic's area code, from its telephone in the settings (for numbers typed without one).
QString ddd_da_clinica(const dados::Clinica& dados);
// Whom the message about the patient in folder `slug` goes to: the patient's number, or the
// guardian's for a minor. Without a record (or a slug), `telefone` as it is.
mensagens::Destino destino(const dados::Clinica& dados, const QString& slug, const QString& telefone);
// Opens the link with `texto` for `numero` (international form); when nothing can open it,
// tells the user under `titulo`.
void abrir(Contexto& ctx, const QString& numero, const QString& texto, const QString& titulo);

}  // namespace telas::whatsapp
