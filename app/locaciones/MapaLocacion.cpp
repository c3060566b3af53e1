#include "locaciones/MapaLocacion.h"

#include "almacen/Locaciones.h"
#include "locaciones/EstiloLocacion.h"
#include "plataforma/MapaWeb.h"

#include "comun/Error.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRegion>
#include <QShowEvent>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

using EstiloLocacion::rotulo;

namespace {

// A saved address holds at most this many characters as the user sees them.
constexpr int largoDireccion = 255;
constexpr int altoMapaLocacion = 220;

// The first `cuantos` characters of a text as the user sees them: an accented letter or an emoji
// made of several code points is one, and is never cut in two.
QString primeros(const QString &texto, int cuantos)
{
    QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, texto);
    int vistos = 0;
    while (vistos < cuantos && limites.toNextBoundary() != -1)
        ++vistos;
    return vistos < cuantos ? texto : texto.left(limites.position());
}

std::optional<QString> calle(const Geocodificador::Lugar &lugar)
{
    if (!lugar.calle)
        return std::nullopt;
    return lugar.numero ? *lugar.calle + u' ' + *lugar.numero : *lugar.calle;
}

} // namespace

MapaLocacion::MapaLocacion(const QJsonObject &ficha, QWidget *parent)
    : QWidget(parent)
    , m_ficha(ficha)
{
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(6);
    columna->addWidget(rotulo(tr("Dirección"), 0.85, this));

    auto *fila = new QHBoxLayout;
    m_direccion = new QLineEdit(this);
    m_direccion->setObjectName(QStringLiteral("direccion"));
    m_direccion->setPlaceholderText(tr("Buscar en el mapa"));
    m_direccion->setAccessibleName(tr("Dirección"));
    // Enter searches whatever the field holds, an empty one included.
    connect(m_direccion, &QLineEdit::returnPressed, this, [this] { buscar(); });
    connect(m_direccion, &QLineEdit::textChanged, this, &MapaLocacion::actualizarBoton);
    connect(m_direccion, &QLineEdit::textEdited, this, [this] { m_escrito = true; });
    fila->addWidget(m_direccion, 1);
    m_buscar = new QPushButton(tr("Buscar"), this);
    m_buscar->setObjectName(QStringLiteral("buscar"));
    connect(m_buscar, &QPushButton::clicked, this, [this] { buscar(); });
    fila->addWidget(m_buscar);
    columna->addLayout(fila);

    m_sinServicio = rotulo(tr("No se pudo conectar con el servicio de mapas."), 0.85, this);
    m_sinServicio->setObjectName(QStringLiteral("sinServicio"));
    m_sinServicio->hide();
    columna->addWidget(m_sinServicio);

    m_mapa = new MapaWeb(this);
    m_mapa->setFixedHeight(altoMapaLocacion);
    m_mapa->installEventFilter(this);
    connect(m_mapa, &MapaWeb::clic, this, [this](const QGeoCoordinate &punto) { marcar(punto); });
    columna->addWidget(m_mapa);

    columna->addWidget(rotulo(tr("O haz click en el mapa para marcarla directo."), 0.8, this));
    ponerMarcador();
    actualizarBoton();
}

MapaLocacion::~MapaLocacion() = default;

void MapaLocacion::setFicha(const QJsonObject &ficha)
{
    m_ficha = ficha;
    ponerMarcador();
}

std::optional<QGeoCoordinate> MapaLocacion::punto() const
{
    return Locaciones::punto(m_ficha);
}

QJsonObject MapaLocacion::campos(const Geocodificador::Lugar &lugar, const QString &direccion,
                                 const QGeoCoordinate &coordenada)
{
    QJsonObject cambios {
        {QStringLiteral("direccion"), primeros(direccion, largoDireccion)},
        {QStringLiteral("latitud"), coordenada.latitude()},
        {QStringLiteral("longitud"), coordenada.longitude()},
    };
    if (const std::optional<QString> enCalle = calle(lugar))
        cambios.insert(QStringLiteral("calle"), *enCalle);
    if (lugar.colonia)
        cambios.insert(QStringLiteral("colonia"), *lugar.colonia);
    if (lugar.ciudad)
        cambios.insert(QStringLiteral("ciudad"), *lugar.ciudad);
    if (lugar.pais)
        cambios.insert(QStringLiteral("pais"), *lugar.pais);
    return cambios;
}

QString MapaLocacion::texto(const Geocodificador::Lugar &lugar)
{
    QStringList partes;
    for (const std::optional<QString> &parte :
         {calle(lugar), lugar.colonia, lugar.ciudad, lugar.pais})
        if (parte)
            partes.append(*parte);
    return partes.join(QStringLiteral(", "));
}

QCoro::Task<> MapaLocacion::buscar()
{
    QPointer<MapaLocacion> yo(this);
    ponerBuscando(true);
    m_sinServicio->hide();
    // As typed: the saved address is the user's own text, spaces included.
    const QString direccion = m_direccion->text();
    QList<Geocodificador::Lugar> lugares;
    try {
        lugares = co_await Geocodificador::buscar(direccion);
    } catch (const Error &) {
        // Here the geocoder is a service of its own: a search that could not be made says so,
        // where one that found nothing stays silent.
        if (yo) {
            yo->m_sinServicio->show();
            yo->ponerBuscando(false);
        }
        co_return;
    }
    if (!yo)
        co_return;
    if (!lugares.isEmpty()) {
        const Geocodificador::Lugar &primero = lugares.constFirst();
        m_mapa->verRegion(primero.coordenada, metrosRegion);
        // The saved address is this text; one typed after the search started is still unsaved.
        if (m_direccion->text() == direccion)
            m_escrito = false;
        Q_EMIT guardado(campos(primero, direccion, primero.coordenada));
        if (!yo)
            co_return;
    }
    ponerBuscando(false);
}

QCoro::Task<> MapaLocacion::marcar(QGeoCoordinate coordenada)
{
    QPointer<MapaLocacion> yo(this);
    QList<Geocodificador::Lugar> lugares;
    try {
        lugares = co_await Geocodificador::inverso(coordenada);
    } catch (const Error &) {
        lugares.clear();
    }
    if (!yo)
        co_return;
    // What the writer typed and nothing saved yet is the point's address when the point has
    // none of its own.
    const std::optional<QString> escrito
        = m_escrito ? std::optional(primeros(m_direccion->text(), largoDireccion)) : std::nullopt;
    // Without an address the point alone is saved, with the typed address if there is one.
    if (lugares.isEmpty()) {
        QJsonObject cambios {{QStringLiteral("latitud"), coordenada.latitude()},
                             {QStringLiteral("longitud"), coordenada.longitude()}};
        if (escrito) {
            cambios.insert(QStringLiteral("direccion"), *escrito);
            m_escrito = false;
        }
        Q_EMIT guardado(cambios);
        co_return;
    }
    const QString encontrado = texto(lugares.constFirst());
    if (!encontrado.isEmpty()) {
        m_direccion->setText(encontrado);
        m_escrito = false;
    }
    const QString direccion = encontrado.isEmpty() && escrito ? *escrito : encontrado;
    if (escrito)
        m_escrito = false;
    Q_EMIT guardado(campos(lugares.constFirst(), direccion, coordenada));
}

void MapaLocacion::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    if (evento->spontaneous())
        return;
    // Shown anew: the record's address in the field, the camera on its point.
    m_buscando = false;
    m_escrito = false;
    m_sinServicio->hide();
    m_direccion->setText(m_ficha.value(u"direccion").toString());
    if (const std::optional<QGeoCoordinate> enFicha = punto())
        m_mapa->verRegion(*enFicha, metrosRegion);
    else
        m_mapa->verAutomatico();
    actualizarBoton();
}

bool MapaLocacion::eventFilter(QObject *objeto, QEvent *evento)
{
    // The map's rounded corners, cut again whenever its size changes.
    if (objeto == m_mapa && evento->type() == QEvent::Resize) {
        QPainterPath forma;
        forma.addRoundedRect(QRectF(m_mapa->rect()), 8, 8);
        m_mapa->setMask(QRegion(forma.toFillPolygon().toPolygon()));
    }
    return QWidget::eventFilter(objeto, evento);
}

void MapaLocacion::ponerBuscando(bool buscando)
{
    m_buscando = buscando;
    m_buscar->setText(buscando ? tr("Buscando…") : tr("Buscar"));
    actualizarBoton();
}

void MapaLocacion::actualizarBoton()
{
    // Spaces and tabs only count as empty.
    const QString limpio = m_direccion->text().trimmed();
    m_buscar->setEnabled(!m_buscando && !limpio.isEmpty());
}

void MapaLocacion::ponerMarcador()
{
    const std::optional<QGeoCoordinate> enFicha = punto();
    if (!enFicha) {
        m_mapa->setMarcadores({});
        return;
    }
    const QJsonValue nombre = m_ficha.value(u"nombre");
    m_mapa->setMarcadores({{*enFicha, nombre.isString() ? nombre.toString() : QString(),
                            QColor(220, 38, 38), QString()}});
}
