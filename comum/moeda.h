#pragma once

#include <QString>

namespace comum {

// Brazilian money format, "R$ 1.234,56". The amount is rounded to cents from the exact
// value the double holds, ties to even (2.675 is stored slightly below and shows 2,67;
// 0.125 shows 0,12). An amount that rounds to zero shows "R$ 0,00" without a sign, so the
// tiny residue of an emptied cart never reads "-0,00"; other negative amounts show
// "R$ -12,34". A value that is not a finite number shows "R$ 0,00".
QString formatar_moeda(double valor);

}  // namespace comum
