/*
 * Builds a photo's metadata sheet and saves the place where it was taken. The constructor lays out
 * the widgets, aims the map once and calls mostrar, which from then on redraws the coordinates,
 * marker, hint and buttons from m_punto, m_guardando and m_error. Map clicks and both action
 * buttons end in poner, which moves the point, sends a PATCH and redraws before and after the
 * request. The state members are therefore set first and mostrar is called afterwards.
 */
#include "locaciones/VistaExifFoto.h"

#include "almacen/Locaciones.h"
#include "locaciones/EstiloLocacion.h"
#include "locaciones/ExifFoto.h"
#include "locaciones/ImagenLocacion.h"
#include "plataforma/MapaWeb.h"
#include "sesion/SesionGuion.h"

#include "comun/Error.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using EstiloLocacion::escalada;
using EstiloLocacion::rotulo;

namespace {

constexpr int ancho = 520;
// Side of the region handed to verRegion on opening: 600 around the photo's own place, a closer
// view than the 1500 around the location's.
constexpr double ladoFotoExif = 600;
constexpr double ladoLocacion = 1500;

} // namespace

VistaExifFoto::VistaExifFoto(const QJsonObject &foto, const QJsonObject &ficha, SesionGuion *sesion,
                             QWidget *parent)
    : QDialog(parent)
    , m_foto(foto)
    , m_ficha(ficha)
    , m_sesion(sesion)
{
    setWindowTitle(tr("Datos EXIF de la foto"));
    setFixedWidth(ancho);
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(20, 20, 20, 20);
    columna->setSpacing(12);

    // Header; Escape closes the sheet as "Cerrar" does, without saving.
    auto *cabecera = new QHBoxLayout;
    auto *titulo = new QLabel(tr("Datos EXIF de la foto"), this);
    titulo->setFont(escalada(titulo->font(), 1.1, QFont::DemiBold));
    cabecera->addWidget(titulo);
    cabecera->addStretch();
    auto *cerrar = new QPushButton(tr("Cerrar"), this);
    cerrar->setObjectName(QStringLiteral("cerrar"));
    // Push buttons in a dialog are auto-default, so without this Return could press "Cerrar" and
    // close the sheet.
    cerrar->setAutoDefault(false);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    cabecera->addWidget(cerrar);
    columna->addLayout(cabecera);

    // The thumbnail beside the rows, or the note of a photo without metadata.
    auto *fila = new QHBoxLayout;
    fila->setSpacing(12);
    const QJsonValue ruta = m_foto.value(u"ruta");
    m_miniatura
        = new ImagenLocacion(ruta.isString() ? std::optional(ruta.toString()) : std::nullopt,
                             SesionGuion::cliente(), false, this);
    m_miniatura->setFixedSize(96, 96);
    fila->addWidget(m_miniatura, 0, Qt::AlignTop);
    // A missing "exif", or one that is not an object, reads as an empty object here, so such a
    // photo needs no check of its own.
    const auto filas = ExifFoto::filas(m_foto.value(u"exif").toObject());
    if (!filas.isEmpty()) {
        auto *rejilla = new QGridLayout;
        rejilla->setHorizontalSpacing(12);
        rejilla->setVerticalSpacing(3);
        for (qsizetype i = 0; i < filas.size(); ++i) {
            rejilla->addWidget(rotulo(filas.at(i).first, 0.85, this), int(i), 0);
            // The service's values are plain text, selectable.
            auto *valor = new QLabel(filas.at(i).second, this);
            valor->setObjectName(QStringLiteral("valorExif"));
            // By default QLabel guesses the format, and a value that looks like markup would be
            // rendered instead of shown as it is.
            valor->setTextFormat(Qt::PlainText);
            valor->setTextInteractionFlags(Qt::TextSelectableByMouse);
            valor->setFont(escalada(valor->font(), 0.85));
            rejilla->addWidget(valor, int(i), 1);
        }
        rejilla->setColumnStretch(1, 1);
        fila->addLayout(rejilla, 1);
    } else {
        auto *nota = rotulo(tr("Esta foto no trae datos EXIF. Las fotos subidas antes de esta "
                               "versión los perdían al subirse; las nuevas los conservan."),
                            0.85, this);
        nota->setObjectName(QStringLiteral("sinExif"));
        nota->setWordWrap(true);
        fila->addWidget(nota, 1, Qt::AlignTop);
    }
    columna->addLayout(fila);

    auto *donde = new QHBoxLayout;
    auto *tituloDonde = rotulo(tr("Dónde se tomó"), 0.85, this, QFont::DemiBold);
    QFont mayusculas = tituloDonde->font();
    mayusculas.setCapitalization(QFont::AllUppercase);
    tituloDonde->setFont(mayusculas);
    donde->addWidget(tituloDonde);
    donde->addStretch();
    m_coordenadas = rotulo(QString(), 0.8, this);
    m_coordenadas->setObjectName(QStringLiteral("coordenadas"));
    donde->addWidget(m_coordenadas);
    columna->addLayout(donde);

    m_mapa = new MapaWeb(this);
    m_mapa->setFixedHeight(220);
    connect(m_mapa, &MapaWeb::clic, this, &VistaExifFoto::alClicar);
    columna->addWidget(m_mapa);

    m_pista = rotulo(QString(), 0.8, this);
    columna->addWidget(m_pista);

    // Both buttons and the status texts share this parent so that mostrar can disable them with
    // one call. The map is outside it and still answers while a save runs, which is why alClicar
    // checks for itself.
    m_acciones = new QWidget(this);
    auto *acciones = new QHBoxLayout(m_acciones);
    acciones->setContentsMargins(0, 0, 0, 0);
    m_usarLocacion = new QPushButton(tr("Usar la de la locación"), m_acciones);
    m_usarLocacion->setObjectName(QStringLiteral("usarLocacion"));
    m_usarLocacion->setAutoDefault(false);
    // The place is read at the click, not when the sheet is built. With no place, poner would
    // clear the photo's own, and mostrar prevents that by hiding this button when the location has
    // none.
    connect(m_usarLocacion, &QPushButton::clicked, this, [this] { poner(lugarDeLaLocacion()); });
    acciones->addWidget(m_usarLocacion);
    m_quitar = new QPushButton(tr("Quitar ubicación"), m_acciones);
    m_quitar->setObjectName(QStringLiteral("quitarUbicacion"));
    m_quitar->setAutoDefault(false);
    QPalette rojo = m_quitar->palette();
    rojo.setColor(QPalette::ButtonText, QColor(220, 38, 38));
    m_quitar->setPalette(rojo);
    connect(m_quitar, &QPushButton::clicked, this, [this] { poner(std::nullopt); });
    acciones->addWidget(m_quitar);
    m_guardandoTexto = rotulo(tr("Guardando…"), 0.85, m_acciones);
    acciones->addWidget(m_guardandoTexto);
    m_errorTexto = new QLabel(m_acciones);
    m_errorTexto->setObjectName(QStringLiteral("error"));
    m_errorTexto->setTextFormat(Qt::PlainText);
    m_errorTexto->setWordWrap(true);
    m_errorTexto->setFont(escalada(m_errorTexto->font(), 0.85));
    QPalette paletaError = m_errorTexto->palette();
    paletaError.setColor(QPalette::WindowText, QColor(220, 38, 38));
    m_errorTexto->setPalette(paletaError);
    acciones->addWidget(m_errorTexto, 1);
    columna->addWidget(m_acciones);

    // The camera on opening: the photo's own place, else the location's without a marker.
    m_punto = Locaciones::punto(m_foto);
    if (m_punto)
        m_mapa->verRegion(*m_punto, ladoFotoExif);
    else if (const std::optional<QGeoCoordinate> locacion = lugarDeLaLocacion())
        m_mapa->verRegion(*locacion, ladoLocacion);
    else
        m_mapa->verAutomatico();
    // Comes last because mostrar writes to the widgets created above and reads m_punto.
    mostrar();
}

VistaExifFoto::~VistaExifFoto() = default;

// A record without the flag, or with one that is not a boolean, counts as editable, since toBool
// gives false for it.
bool VistaExifFoto::soloLectura() const
{
    return m_ficha.value(u"soloLectura").toBool();
}

std::optional<QGeoCoordinate> VistaExifFoto::lugarDeLaLocacion() const
{
    return Locaciones::punto(m_ficha);
}

void VistaExifFoto::alClicar(const QGeoCoordinate &coordenada)
{
    // A reader may look at the map but not move the photo, and a click while a save runs would
    // start a second request whose reply might land first.
    if (m_guardando || soloLectura())
        return;
    poner(coordenada);
}

QCoro::Task<> VistaExifFoto::poner(std::optional<QGeoCoordinate> coordenada)
{
    const std::optional<qint64> foto = Locaciones::id(m_foto);
    const std::optional<qint64> locacion = Locaciones::id(m_ficha);
    if (!foto || !locacion || !m_sesion)
        co_return;
    // The new point and the saving state are drawn before the request leaves, so the marker moves
    // at once and the actions are disabled during the wait.
    m_punto = coordenada;
    m_guardando = true;
    mostrar();

    // The sheet may be destroyed while the request is pending. After the co_await no member may be
    // touched until this pointer has been checked.
    QPointer<VistaExifFoto> yo(this);
    QJsonObject cuerpo;
    // Clearing sends both keys as JSON null instead of leaving them out, so the body carries the
    // pair in either case.
    cuerpo.insert(QStringLiteral("latitud"),
                  coordenada ? QJsonValue(coordenada->latitude()) : QJsonValue(QJsonValue::Null));
    cuerpo.insert(QStringLiteral("longitud"),
                  coordenada ? QJsonValue(coordenada->longitude()) : QJsonValue(QJsonValue::Null));
    // Location 7 and photo 31 give "7/fotos/31".
    const QString subruta
        = QString::number(*locacion) + QStringLiteral("/fotos/") + QString::number(*foto);
    QJsonObject respuesta;
    std::optional<QString> fallo;
    try {
        respuesta = co_await m_sesion->locaciones(QStringLiteral("PATCH"), subruta, cuerpo);
    } catch (const Error &error) {
        fallo = error.descripcion();
    }
    if (!yo)
        co_return;
    // Must be reset before mostrar, or the actions would stay disabled after the reply.
    m_guardando = false;
    // An error stays until the sheet closes.
    if (fallo)
        m_error = fallo;
    mostrar();
    // Emitted last, since a receiver may close the sheet, and nothing after this line uses a
    // member.
    if (!fallo)
        Q_EMIT listo(respuesta);
}

void VistaExifFoto::mostrar()
{
    // Five decimals with a point in any locale: 19.4326077 and -99.1332080 read "19.43261,
    // -99.13321".
    m_coordenadas->setText(
        m_punto ? QString::asprintf("%.5f, %.5f", m_punto->latitude(), m_punto->longitude())
                : QString());
    m_coordenadas->setVisible(m_punto.has_value());
    m_mapa->setMarcadores(
        m_punto ? QList<MapaWeb::Marcador> {{*m_punto, QString(), QColor(), QString()}}
                : QList<MapaWeb::Marcador> {});
    m_pista->setText(m_punto ? tr("Haz clic en el mapa para cambiar la ubicación.")
                             : tr("Sin ubicación: haz clic en el mapa para marcar dónde se tomó."));
    m_usarLocacion->setVisible(lugarDeLaLocacion().has_value());
    m_quitar->setVisible(m_punto.has_value());
    m_guardandoTexto->setVisible(m_guardando);
    m_errorTexto->setText(m_error.value_or(QString()));
    m_errorTexto->setVisible(m_error.has_value());
    // Covers the buttons for both reasons alClicar refuses a click: a save in progress and a
    // read-only record.
    m_acciones->setEnabled(!m_guardando && !soloLectura());
}
