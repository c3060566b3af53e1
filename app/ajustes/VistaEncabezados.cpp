/*
 * Builds the sheet for editing page headers and footers and saves what was changed. m_zonas holds
 * the working text of each cell by zone and side, and m_campos maps the same pair to its line
 * edit; typing and inserting update both, and guardar reads m_zonas alone. m_activa remembers the
 * cell that the insert buttons write to, set by the user's focus moves and by typing. The first
 * show fills everything from the session's configuration, and guardar compares against that
 * configuration again, waits for the result and either closes the sheet or shows the error.
 */
#include "VistaEncabezados.h"

#include "ajustes/VistaConfiguracion.h"
#include "comun/Error.h"
#include "comun/Grafemas.h"
#include "impresion/EncabezadosPagina.h"
#include "sesion/SesionGuion.h"
#include "ventana/MotivosControles.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

// Must match the header's key in EncabezadosPagina::zonas(): it picks the heading of each block,
// where every other zone is labelled as a footer, and it names the default target of insertar.
const QString claveEncabezado = QStringLiteral("encabezado");

QFont letraEncabezados(int pixeles, QFont::Weight peso = QFont::Normal)
{
    QFont fuente;
    fuente.setPixelSize(pixeles);
    fuente.setWeight(peso);
    return fuente;
}

// The label is created without a parent; the layout it is added to places it under the sheet,
// which then owns it.
QLabel *secundarioEncabezados(const QString &texto, int pixeles)
{
    auto *etiqueta = new QLabel(texto);
    etiqueta->setFont(letraEncabezados(pixeles));
    etiqueta->setForegroundRole(QPalette::PlaceholderText);
    etiqueta->setWordWrap(true);
    return etiqueta;
}

// Any side other than "izquierda" and "centro" is aligned to the right, so an unknown name shows
// no error.
Qt::Alignment alineacion(const QString &lado)
{
    if (lado == u"izquierda")
        return Qt::AlignLeft;
    if (lado == u"centro")
        return Qt::AlignHCenter;
    return Qt::AlignRight;
}

} // namespace

VistaEncabezados::VistaEncabezados(SesionGuion &sesion, QWidget *padre)
    : QDialog(padre)
    , m_sesion(&sesion)
{
    setObjectName(QStringLiteral("vistaEncabezados"));
    setWindowTitle(tr("Encabezados y pies de página"));
    setFixedWidth(ancho);
    auto *pila = new QVBoxLayout(this);
    pila->setContentsMargins(20, 20, 20, 20);
    pila->setSpacing(14);

    auto *titulo = new QLabel(tr("Encabezados y pies de página"));
    titulo->setFont(letraEncabezados(13, QFont::DemiBold));
    pila->addWidget(titulo);
    m_explicacion = secundarioEncabezados(QString(), 12);
    m_explicacion->setObjectName(QStringLiteral("explicacion"));
    pila->addWidget(m_explicacion);

    // These hints are picked by index, so lados() must keep the order left, centre, right and have
    // no more than three entries.
    const QStringList indicaciones {tr("Izquierda"), tr("Centro"), tr("Derecha")};
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(13);
    for (const QString &zona : EncabezadosPagina::zonas()) {
        // The block, its row and their widgets have no parent while they are being filled;
        // pila->addLayout(bloque) at the end of the pass brings them under the sheet.
        auto *bloque = new QVBoxLayout;
        bloque->setSpacing(6);
        auto *rotulo = new QLabel(zona == claveEncabezado ? tr("Encabezado") : tr("Pie de página"));
        rotulo->setFont(letraEncabezados(12, QFont::Bold));
        bloque->addWidget(rotulo);
        auto *fila = new QHBoxLayout;
        for (qsizetype i = 0; i < EncabezadosPagina::lados().size(); ++i) {
            const QString lado = EncabezadosPagina::lados().at(i);
            auto *campo = new QLineEdit;
            // The object name joins zone and side, as in "encabezado-derecha".
            campo->setObjectName(zona + QLatin1Char('-') + lado);
            campo->setPlaceholderText(indicaciones.at(i));
            campo->setFont(mono);
            campo->setAlignment(alineacion(lado));
            campo->installEventFilter(this);
            // textEdited reports the user's edits but not setText, so the setText calls in cargar,
            // ponerCasilla and insertar do not come back here. zona and lado are captured by copy
            // because the slot runs long after the loop.
            connect(campo, &QLineEdit::textEdited, this,
                    [this, zona, lado](const QString &texto) { ponerCasilla(zona, lado, texto); });
            fila->addWidget(campo);
            m_campos.insert({zona, lado}, campo);
        }
        bloque->addLayout(fila);
        pila->addLayout(bloque);
    }

    m_insertar = new QWidget;
    m_insertar->setObjectName(QStringLiteral("insertar"));
    auto *filaInsertar = new QHBoxLayout(m_insertar);
    filaInsertar->setContentsMargins(0, 0, 0, 0);
    filaInsertar->setSpacing(6);
    auto *rotuloInsertar = new QLabel(tr("Insertar campo"));
    rotuloInsertar->setFont(letraEncabezados(11));
    filaInsertar->addWidget(rotuloInsertar);
    for (const auto &[token, etiqueta] : EncabezadosPagina::campos()) {
        auto *boton = new QPushButton(etiqueta);
        // The name is built from the label, not from the token, so a change of label also changes
        // the name the button is found by.
        boton->setObjectName(QStringLiteral("insertar-") + etiqueta);
        boton->setAutoDefault(false);
        // The cell being edited keeps the focus, so it stays the one that receives the field.
        boton->setFocusPolicy(Qt::NoFocus);
        // A copy for the lambda to keep, since the loop's bindings are gone by the time the button
        // is clicked.
        const QString campo = token;
        connect(boton, &QPushButton::clicked, this, [this, campo] { insertar(campo); });
        filaInsertar->addWidget(boton);
    }
    filaInsertar->addWidget(secundarioEncabezados(tr("(en la casilla donde estás)"), 11));
    filaInsertar->addStretch();
    pila->addWidget(m_insertar);

    m_interruptor = new QCheckBox(tr("No mostrar en la primera página"));
    m_interruptor->setObjectName(QStringLiteral("sinPrimera"));
    connect(m_interruptor, &QCheckBox::toggled, this,
            [this](bool marcado) { m_sinPrimera = marcado; });
    pila->addWidget(m_interruptor);
    pila->addWidget(
        secundarioEncabezados(tr("«Página» sólo muestra el número si está activa «Mostrar número "
                                 "de página» en Configuración › Página."),
                              11));

    auto *botones = new QHBoxLayout;
    m_textoError = new QLabel;
    m_textoError->setObjectName(QStringLiteral("error"));
    m_textoError->setFont(letraEncabezados(11));
    m_textoError->setWordWrap(true);
    QPalette rojo = m_textoError->palette();
    rojo.setColor(QPalette::WindowText, Qt::red);
    m_textoError->setPalette(rojo);
    botones->addWidget(m_textoError, 1);
    botones->addStretch();
    auto *cancelar = new QPushButton(tr("Cancelar"));
    cancelar->setObjectName(QStringLiteral("cancelar"));
    cancelar->setAutoDefault(false);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    botones->addWidget(cancelar);
    m_guardar = new QPushButton(tr("Guardar"));
    m_guardar->setObjectName(QStringLiteral("guardar"));
    m_guardar->setDefault(true);
    // guardar itself checks only that the session still exists, so the read-only test is made
    // here, at the moment of the click.
    connect(m_guardar, &QPushButton::clicked, this, [this] {
        if (m_sesion && !m_sesion->soloLectura())
            guardar();
    });
    botones->addWidget(m_guardar);
    pila->addLayout(botones);

    // The read-only state can change while the sheet is open, and the controls have to follow it.
    connect(&sesion, &SesionGuion::soloLecturaCambiado, this, &VistaEncabezados::refrescar);
    refrescar();
}

// Loading happens on the first show alone; a later show event would otherwise replace unsaved text
// with the stored configuration.
void VistaEncabezados::showEvent(QShowEvent *evento)
{
    if (!m_cargada) {
        m_cargada = true;
        cargar();
    }
    QDialog::showEvent(evento);
}

// Puts the stored values into the members first and then into the widgets. Without a session it
// works from an empty configuration.
void VistaEncabezados::cargar()
{
    const QJsonObject configuracion = m_sesion ? m_sesion->datosConfiguracion() : QJsonObject();
    for (const QString &zona : EncabezadosPagina::zonas())
        m_zonas.insert(zona, EncabezadosPagina::zona(configuracion, zona));
    // A missing or non-boolean setting counts as true, so headers stay off the first page unless
    // the configuration says false.
    const QJsonValue sinPrimera = configuracion.value(u"encabezado_sin_primera_pagina");
    m_sinPrimera = sinPrimera.isBool() ? sinPrimera.toBool() : true;
    // With no active cell, an inserted field goes to the right header cell until the user enters
    // or edits another.
    m_activa.reset();
    for (auto it = m_campos.constBegin(); it != m_campos.constEnd(); ++it)
        it.value()->setText(m_zonas.value(it.key().first).value(it.key().second));
    m_interruptor->setChecked(m_sinPrimera);
    refrescar();
}

// Watches the focus events of the cells, on which the constructor installs this filter, and passes
// every event on to the base class, so the fields behave as usual. Other focus reasons, such as
// the window becoming active again, leave the active cell as it was.
bool VistaEncabezados::eventFilter(QObject *objeto, QEvent *evento)
{
    // Only the user's own move into a cell makes it the active one: the focus the sheet gives
    // its first field on opening does not, so a field inserted right away goes to the default.
    const auto usuario = [](Qt::FocusReason razon) {
        return razon == Qt::MouseFocusReason || razon == Qt::TabFocusReason
            || razon == Qt::BacktabFocusReason || razon == Qt::ShortcutFocusReason;
    };
    // The type is tested first because the cast to QFocusEvent is valid only for focus events.
    if (evento->type() == QEvent::FocusIn
        && usuario(static_cast<QFocusEvent *>(evento)->reason())) {
        for (auto it = m_campos.constBegin(); it != m_campos.constEnd(); ++it)
            if (it.value() == objeto)
                m_activa = it.key();
    }
    return QDialog::eventFilter(objeto, evento);
}

// Stores an edit, cut to the cell's limit, and makes that cell the active one however it got the
// focus.
void VistaEncabezados::ponerCasilla(const QString &zona, const QString &lado, const QString &texto)
{
    const QString guardado = Grafemas::primeros(texto, EncabezadosPagina::largoCasilla);
    m_zonas[zona][lado] = guardado;
    m_activa = Casilla {zona, lado};
    QLineEdit *campo = m_campos.value({zona, lado});
    // Rewritten only when the text was cut, for example from 201 characters to 200: setText moves
    // the cursor to the end and clears the undo history, which would disturb ordinary typing.
    if (campo && campo->text() != guardado)
        campo->setText(guardado);
}

void VistaEncabezados::insertar(const QString &campo)
{
    // Without an active cell the target is the right header cell.
    const Casilla destino = m_activa.value_or(Casilla {claveEncabezado, QStringLiteral("derecha")});
    const QString actual = m_zonas.value(destino.first).value(destino.second);
    // Half a token would show on every sheet: a field goes in whole or not at all.
    if (Grafemas::contar(actual) + Grafemas::contar(campo) > EncabezadosPagina::largoCasilla) {
        QApplication::beep();
        return;
    }
    // setText does not emit textEdited, so ponerCasilla will not run and the stored text has to be
    // updated here as well.
    m_zonas[destino.first][destino.second] = actual + campo;
    if (QLineEdit *linea = m_campos.value(destino))
        linea->setText(actual + campo);
}

// The cells are left out of the controls switched here, so they stay open for typing in a
// read-only script. A missing session is handled as read-only.
void VistaEncabezados::refrescar()
{
    const bool soloLectura = !m_sesion || m_sesion->soloLectura();
    const QString motivo = soloLectura ? tr("Sólo un editor puede cambiarlos.") : QString();
    m_explicacion->setText(soloLectura ? motivo
                                       : tr("Escribe lo que quieras en cada casilla e inserta "
                                            "campos que se llenan solos."));
    // The casts give the list a single element type, which the loop needs in order to deduce it.
    for (QWidget *control :
         {m_insertar, static_cast<QWidget *>(m_interruptor), static_cast<QWidget *>(m_guardar)})
        MotivosControles::habilitar(*control, motivo);
    m_textoError->setVisible(m_error.has_value());
    m_textoError->setText(m_error.value_or(QString()));
}

// Gathers one JSON object per zone, with the sides as keys, plus the first-page setting. The
// session may disappear, so it is held through a QPointer and tested before its configuration is
// read.
QCoro::Task<> VistaEncabezados::guardar()
{
    QJsonObject nuevos;
    for (const QString &zona : EncabezadosPagina::zonas()) {
        QJsonObject celdas;
        const QMap<QString, QString> plantillas = m_zonas.value(zona);
        for (auto it = plantillas.constBegin(); it != plantillas.constEnd(); ++it)
            celdas.insert(it.key(), it.value());
        nuevos.insert(zona, celdas);
    }
    nuevos.insert(u"encabezado_sin_primera_pagina"_s, m_sinPrimera);
    QPointer<SesionGuion> sesion = m_sesion;
    if (!sesion)
        co_return;
    const QJsonObject cambios = VistaConfiguracion::cambios(sesion->datosConfiguracion(), nuevos);

    // The sheet can be destroyed during the wait. yo is taken beforehand, and no member may be
    // touched afterwards until it has been tested.
    QPointer<VistaEncabezados> yo(this);
    const std::optional<QString> fallo
        = co_await VistaConfiguracion::guardarCambios(sesion, cambios);
    if (!yo)
        co_return;
    // A returned text is the error to show; the sheet stays open with its cells intact so that the
    // user can try again. No text means success.
    if (fallo) {
        m_error = fallo;
        refrescar();
        co_return;
    }
    accept();
}
