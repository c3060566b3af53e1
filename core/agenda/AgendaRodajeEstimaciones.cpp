/*
 * Works out scheduling estimates: base minutes from a length in eighths, a moment of the day from
 * free text, and a multiplier with its reasons from the counts of a breakdown. The three functions
 * keep no changing state and do not call each other. The Momento that momentoDe finds is the kind
 * of value factorPorDesglose takes, where night matters only together with an exterior.
 */
#include "AgendaRodaje.h"

#include "comun/Diacriticos.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cmath>

namespace AgendaRodaje {

// With octavos 3, capacidad 600 and metaOctavos 32, 600 / 32 * 3 is 56.25, or 3.75 quarter hours,
// which rounds to 60.
double minutosBase(int octavos, double capacidad, int metaOctavos)
{
    const double meta = metaOctavos <= 0 ? 1.0 : double(metaOctavos);
    const double cuantos = octavos == 0 ? 1.0 : double(octavos);
    const double crudos = capacidad / meta * cuantos;
    // NaN has to leave here: every comparison with it is false, so the clamp below would hand it
    // back unchanged.
    if (std::isnan(crudos))
        return 30;
    // Halves go up: the fraction of the quotient is compared with 0.5.
    const double redondeados = std::floor(crudos / 15.0 + 0.5) * 15.0;
    return std::clamp(redondeados, 30.0, 300.0);
}

Momento momentoDe(const std::optional<QString> &tiempo)
{
    // Patterns over the folded, upper-cased text, tried in this order; only DIA needs word
    // boundaries (so DIARIO is no day), every other word also matches inside a longer one.
    static const QRegularExpression amanecer(
        QStringLiteral("AMANECER|ALBA|MADRUGADA|DAWN|SUNRISE|DAYBREAK"));
    static const QRegularExpression atardecer(
        QStringLiteral("ATARDECER|ANOCHECER|OCASO|CREPUSCULO|DUSK|SUNSET|MAGIC"));
    static const QRegularExpression noche(QStringLiteral("NOCHE|NIGHT"));
    static const QRegularExpression dia(
        QStringLiteral("\\bDIA\\b|DAY|MANANA|MORNING|TARDE|AFTERNOON|MEDIODIA|NOON"));
    const QString texto = Diacriticos::quitar(tiempo.value_or(QString())).toUpper();
    if (amanecer.match(texto).hasMatch())
        return Momento::amanecer;
    // Must come before the night and day patterns: ANOCHECER contains NOCHE, and ATARDECER
    // contains TARDE.
    if (atardecer.match(texto).hasMatch())
        return Momento::atardecer;
    if (noche.match(texto).hasMatch())
        return Momento::noche;
    if (dia.match(texto).hasMatch())
        return Momento::dia;
    return Momento::otro;
}

FactorDesglose factorPorDesglose(const QHash<QString, int> &conteos, Momento momento, bool exterior)
{
    const auto cuantos = [&conteos](const char16_t *categoria) {
        return conteos.value(QString::fromUtf16(categoria), 0);
    };
    struct Regla
    {
        bool aplica;
        double multiplicador;
        QString motivo;
    };
    // Either effects category gives 1.4, and both together still give it once; extras and bits are
    // summed, so 2 + 1 reaches the threshold of 3.
    const Regla reglas[] = {
        {cuantos(u"Stunts") >= 1, 1.8,
         QCoreApplication::translate("AgendaRodaje", "dobles de acción")},
        {cuantos(u"Vehículos") >= 1, 1.3, QCoreApplication::translate("AgendaRodaje", "vehículos")},
        {cuantos(u"Efectos especiales") >= 1 || cuantos(u"Efectos mecánicos") >= 1, 1.4,
         QCoreApplication::translate("AgendaRodaje", "efectos especiales")},
        {cuantos(u"Animales") >= 1, 1.3, QCoreApplication::translate("AgendaRodaje", "animales")},
        {cuantos(u"Extras") + cuantos(u"Bits (Background Actors)") >= 3, 1.3,
         QCoreApplication::translate("AgendaRodaje", "muchos extras")},
        {cuantos(u"Reparto") >= 5, 1.2,
         QCoreApplication::translate("AgendaRodaje", "mucho reparto")},
        {exterior && momento == Momento::noche, 1.15,
         QCoreApplication::translate("AgendaRodaje", "exterior de noche")},
    };
    FactorDesglose resultado;
    QStringList motivos;
    for (const Regla &regla : reglas) {
        if (!regla.aplica)
            continue;
        resultado.factor *= regla.multiplicador;
        motivos.append(regla.motivo);
    }
    // Stunts and vehicles alone multiply to 1.8 * 1.3 = 2.34, above this cap, yet motivo still
    // names both.
    resultado.factor = std::min(resultado.factor, 2.0);
    resultado.motivo = motivos.join(QStringLiteral(", "));
    return resultado;
}

} // namespace AgendaRodaje
