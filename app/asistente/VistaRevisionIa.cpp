// The review sheet's corrections, findings and script-days tabs.
#include "asistente/VistaSugerenciasIa.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

using namespace Qt::StringLiterals;

// Until these tabs list their items, each tells how many are waiting.
QWidget *soloCuenta(const QString &nombre, const QString &texto)
{
    auto *pagina = new QWidget;
    pagina->setObjectName(nombre);
    auto *columna = new QVBoxLayout(pagina);
    columna->setContentsMargins(0, 0, 0, 0);
    auto *cuenta = new QLabel(texto, pagina);
    cuenta->setObjectName(u"cuenta"_s);
    columna->addWidget(cuenta);
    columna->addStretch(1);
    return pagina;
}

} // namespace

QWidget *VistaSugerenciasIa::construirCorrecciones(const Lectura &lectura)
{
    return soloCuenta(u"correcciones"_s, tr("Correcciones (%1)").arg(lectura.correcciones.size()));
}

QWidget *VistaSugerenciasIa::construirHallazgos(const Lectura &lectura)
{
    return soloCuenta(u"hallazgos"_s, tr("Hallazgos (%1)").arg(lectura.hallazgos.size()));
}

QWidget *VistaSugerenciasIa::construirDias(const Lectura &lectura)
{
    return soloCuenta(u"dias"_s, tr("Script days (%1)").arg(lectura.scriptDays.size()));
}
