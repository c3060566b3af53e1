#include "BloqueBienvenida.h"

#include "inicio/Biblioteca.h"
#include "inicio/Bienvenida.h"
#include "inicio/CabeceraSeccion.h"
#include "inicio/LetraInicio.h"
#include "inicio/ListasInicio.h"
#include "inicio/ResumenGuion.h"
#include "inicio/TarjetaSeguir.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

std::optional<Proyecto> proyecto(const QHash<QString, Proyecto> &proyectoDe, const QString &id)
{
    const auto encontrado = proyectoDe.constFind(id);
    if (encontrado == proyectoDe.cend())
        return std::nullopt;
    return *encontrado;
}

// The rows of recent scripts: as many columns as fit at 200 points, up to the four rows.
constexpr int anchoMinimoFila = 200;
constexpr int separacion = 14;

} // namespace

BloqueBienvenida::BloqueBienvenida(const Biblioteca &biblioteca,
                                   const QHash<QString, Proyecto> &proyectoDe,
                                   const QDateTime &ahora, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"bienvenida"_s);
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);

    const QDateTime local = ahora.toLocalTime();
    auto *saludo = new QLabel(Bienvenida::saludo(local.time().hour(), biblioteca.usuario()));
    saludo->setObjectName(u"saludo"_s);
    saludo->setFont(letraInicio(32, QFont::DemiBold, true));
    columna->addWidget(saludo);
    columna->addSpacing(6);
    auto *subtitulo = new QLabel(Bienvenida::subtitulo(local.date(), biblioteca.palabrasHoy()));
    subtitulo->setObjectName(u"subtitulo"_s);
    subtitulo->setFont(letraInicio(13.5));
    subtitulo->setForegroundRole(QPalette::PlaceholderText);
    columna->addWidget(subtitulo);
    columna->addSpacing(26);

    const QList<GuionResumen> recientes = ListasInicio::recientes(biblioteca);
    if (recientes.isEmpty())
        return;
    const GuionResumen &primero = recientes.first();
    columna->addWidget(new TarjetaSeguir(primero, proyecto(proyectoDe, primero.id),
                                         ResumenGuion::leer(primero.id), ahora));
    if (recientes.size() < 2)
        return;
    columna->addWidget(new CabeceraSeccion(tr("Recientes")));
    auto *rejilla = new QGridLayout;
    rejilla->setHorizontalSpacing(separacion);
    rejilla->setVerticalSpacing(separacion);
    const int ancho = parent ? parent->width() : 0;
    const int columnas = std::max(1, (ancho + separacion) / (anchoMinimoFila + separacion));
    const Biblioteca::FechasRecientes abiertos = biblioteca.recientes();
    for (int i = 1; i < std::min<qsizetype>(recientes.size(), 5); ++i) {
        const GuionResumen &guion = recientes.at(i);
        const auto abierto
            = abiertos.contains(guion.id) ? std::optional(abiertos.value(guion.id)) : std::nullopt;
        const int celda = i - 1;
        rejilla->addWidget(new FilaReciente(guion, proyecto(proyectoDe, guion.id), abierto, ahora),
                           celda / std::min(columnas, 4), celda % std::min(columnas, 4));
    }
    columna->addLayout(rejilla);
}
