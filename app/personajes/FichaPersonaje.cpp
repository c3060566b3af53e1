/*
 * Builds the whole sheet of one character in the constructor: head, figures, presence strip and
 * then the sections supplied by the window. The widgets are filled once from the given Personaje
 * and not refreshed here, so changed data needs a new sheet. What happens later goes through the
 * buttons and the strip, whose handlers keep guarded pointers and copies instead of references to
 * the constructor's arguments. The photo handlers start coroutines that may outlast the sheet.
 */
#include "FichaPersonaje.h"

#include "AvatarPersonaje.h"
#include "EstiloFicha.h"
#include "FranjaPresencia.h"
#include "ListaPersonajes.h"
#include "MarcasAbajo.h"
#include "MarcasArriba.h"
#include "SelectorEstructura.h"
#include "VistaPersonajes.h"

#include "plataforma/Escritorio.h"
#include "servicio/Cuenta.h"
#include "sesion/SesionGuion.h"

#include <QCoroTask>

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using EstiloFicha::enlace;
using EstiloFicha::texto;

// The photo tasks are not tied to the window: one that ends after it closed still shows its
// alert.
QCoro::Task<> subirFoto(QPointer<SesionGuion> sesion, QString nombre)
{
    // The session may have closed by the time this runs. It is not used again after the wait
    // below, so its closing in the meantime does no harm to the alert.
    if (!sesion)
        co_return;
    const QString id = sesion->entradaReparto(nombre);
    const std::optional<QString> mensaje = co_await sesion->elegirFotoElemento(id);
    // No message means there is nothing to tell the user, and the task ends silently.
    if (!mensaje)
        co_return;
    Escritorio::actual().alertar(*mensaje);
}

// The parameters are taken by value because the coroutine can still be running after the button,
// and the id captured in its handler, are gone.
QCoro::Task<> quitarFoto(QPointer<SesionGuion> sesion, QString id)
{
    if (sesion)
        co_await sesion->quitarFotoElemento(id);
}

} // namespace

// The order of the calls is the order on screen, from top to bottom.
FichaPersonaje::FichaPersonaje(VistaPersonajes &ventana, const Personaje &personaje, QWidget *padre)
    : QWidget(padre)
{
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(20, 20, 20, 20);
    columna->setSpacing(18);
    columna->addWidget(cabeza(ventana, personaje));
    columna->addWidget(datos(personaje));
    columna->addWidget(presencia(ventana, personaje));

    // Only an explicit false hides a section; a section with nothing to show is absent.
    const QMap<QString, bool> &secciones = ventana.estado().config.secciones;
    // A builder answers null when it has nothing to show, and the section is then skipped without
    // leaving a gap. The object name set here replaces any name the builder gave.
    const auto anadir = [columna](QWidget *seccion, const char *nombre) {
        if (!seccion)
            return;
        seccion->setObjectName(QLatin1String(nombre));
        columna->addWidget(seccion);
    };
    // This section has no switch in the configuration, so it is requested for every character.
    anadir(ventana.quienEs(personaje, this), "seccionQuienEs");
    if (secciones.value(QStringLiteral("arco"), true))
        anadir(ventana.arco(personaje, this), "seccionArco");
    if (secciones.value(QStringLiteral("relaciones"), true))
        anadir(ventana.relaciones(personaje, this), "seccionRelaciones");
    // The voice section also depends on the character having voice data, tested here before the
    // window is asked to build it.
    if (secciones.value(QStringLiteral("voz"), true) && !personaje.voz.isEmpty())
        anadir(ventana.voz(personaje, this), "seccionVoz");
    // Takes up the spare height, so a short sheet stays at the top instead of spreading its
    // sections apart.
    columna->addStretch(1);
}

// The photo links appear only when the session can be written to; the link to Elementos is there
// in both cases.
QWidget *FichaPersonaje::cabeza(VistaPersonajes &ventana, const Personaje &personaje)
{
    auto *cabeza = new QWidget(this);
    auto *fila = new QHBoxLayout(cabeza);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(14);
    // When an entry is found, the avatar takes the photo from it and ignores fotoUrl, even if the
    // entry has no photo. The web address counts only without an entry.
    const std::optional<QJsonObject> entradaAvatar
        = ListaPersonajes::entradaReparto(ventana.sesion().catalogoDesglose(), personaje.nombre);
    const Cuenta &cuenta = Cuenta::shared();
    // Creating the avatar downloads nothing; its load starts when it is first shown.
    auto *avatar = new AvatarPersonaje(personaje.nombre, personaje.fotoUrl, 64, entradaAvatar,
                                       cuenta.cliente(), cabeza);
    avatar->setObjectName(QStringLiteral("avatar"));
    avatar->setToolTip(tr("Cambiar foto (es la misma de Elementos)"));
    fila->addWidget(avatar, 0, Qt::AlignVCenter);

    auto *textos = new QVBoxLayout;
    textos->setSpacing(3);
    QLabel *nombre = texto(personaje.nombre, 1.4, cabeza);
    nombre->setObjectName(QStringLiteral("nombre"));
    QFont negrita = nombre->font();
    negrita.setBold(true);
    nombre->setFont(negrita);
    textos->addWidget(nombre);
    QLabel *actor
        = texto(personaje.actor.isEmpty() ? tr("Sin actor o actriz asignada") : personaje.actor, 1,
                cabeza, true);
    actor->setObjectName(QStringLiteral("actor"));
    textos->addWidget(actor);

    auto *enlaces = new QHBoxLayout;
    enlaces->setSpacing(12);
    const std::optional<QJsonObject> entrada
        = ListaPersonajes::entradaReparto(ventana.sesion().catalogoDesglose(), personaje.nombre);
    // Looks at the entry's keys, not at whether the picture could be loaded, so a photo that fails
    // to download can still be changed or removed.
    const bool conFoto = entrada
        && (entrada->contains(QStringLiteral("fotoRuta"))
            || entrada->contains(QStringLiteral("fotoLocal")));
    if (!ventana.sesion().soloLectura()) {
        QPushButton *foto
            = enlace(conFoto ? tr("Cambiar") : tr("Subir foto"), "fotoPersonaje", cabeza);
        // The name is copied and the session guarded because the click comes long after this
        // method's references may have ended. With cabeza as context, the connection goes away
        // together with the head.
        connect(foto, &QPushButton::clicked, cabeza,
                [sesion = QPointer<SesionGuion>(&ventana.sesion()), nombre = personaje.nombre] {
                    // The returned task is dropped on purpose: a QCoro task starts at once and
                    // runs to its end without anyone holding it.
                    subirFoto(sesion, nombre);
                });
        enlaces->addWidget(foto);
        // conFoto is true only with an entry, so reading through it is valid here. Removing needs
        // the entry's id, whereas uploading starts from the name and so works before there is an
        // entry.
        if (conFoto && entrada->value(u"id").isString()) {
            QPushButton *quitar = enlace(tr("Quitar foto"), "quitarFoto", cabeza);
            // Drawn as a destructive action.
            QPalette rojo = quitar->palette();
            rojo.setColor(QPalette::ButtonText, QColor(215, 0, 21));
            quitar->setPalette(rojo);
            connect(quitar, &QPushButton::clicked, cabeza,
                    [sesion = QPointer<SesionGuion>(&ventana.sesion()),
                     id = entrada->value(u"id").toString()] { quitarFoto(sesion, id); });
            enlaces->addWidget(quitar);
        }
    }
    QPushButton *elementos = enlace(tr("Ver en Elementos"), "verEnElementos", cabeza);
    connect(elementos, &QPushButton::clicked, &ventana, &VistaPersonajes::verEnElementos);
    enlaces->addWidget(elementos);
    enlaces->addStretch(1);
    textos->addLayout(enlaces);
    fila->addLayout(textos, 1);
    return cabeza;
}

// Zero minutes with 3 scenes reads "< 1 min", zero minutes with no scenes "0 min", and 4 minutes
// "4 min".
QString FichaPersonaje::enPantalla(const Personaje &p)
{
    if (p.minutos <= 0 && p.escenas != 0)
        return tr("< 1 min");
    return tr("%1 min").arg(p.minutos);
}

QString FichaPersonaje::escenas(const Personaje &p)
{
    return tr("%1 de %2").arg(p.escenas).arg(p.total);
}

// Without a first scene there is only a dash. A first scene 5 with no last one repeats itself, as
// "Esc. 5 · 5".
QString FichaPersonaje::entraSale(const Personaje &p)
{
    if (!p.entra)
        return QStringLiteral("—");
    return tr("Esc. %1 · %2").arg(*p.entra, p.sale.value_or(*p.entra));
}

QWidget *FichaPersonaje::datos(const Personaje &personaje)
{
    auto *fila = new QWidget(this);
    auto *rejilla = new QGridLayout(fila);
    rejilla->setContentsMargins(0, 0, 0, 0);
    const QList<std::pair<QString, QString>> celdas {
        {tr("En pantalla"), enPantalla(personaje)},
        {tr("Del diálogo"), QString::number(personaje.porcentaje) + u'%'},
        {tr("Escenas"), escenas(personaje)},
        {tr("Entra · sale"), entraSale(personaje)},
    };
    for (int i = 0; i < celdas.size(); ++i) {
        auto *celda = new QVBoxLayout;
        celda->setSpacing(2);
        celda->addWidget(texto(celdas.at(i).first, 0.85, fila, true));
        QLabel *valor = texto(celdas.at(i).second, 1, fila);
        // The names run from "dato0" to "dato3" in the order of the list above, so reordering the
        // cells changes which figure each name finds.
        valor->setObjectName(QStringLiteral("dato%1").arg(i));
        QFont letra = valor->font();
        letra.setWeight(QFont::DemiBold);
        valor->setFont(letra);
        celda->addWidget(valor);
        celda->addStretch(1);
        rejilla->addLayout(celda, 0, i, Qt::AlignLeft | Qt::AlignTop);
        // An equal stretch in each column shares the width evenly, whatever the length of the
        // texts.
        rejilla->setColumnStretch(i, 1);
    }
    return fila;
}

QWidget *FichaPersonaje::presencia(VistaPersonajes &ventana, const Personaje &personaje)
{
    auto *bloque = new QWidget(this);
    auto *columna = new QVBoxLayout(bloque);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(4);

    auto *cabecera = new QHBoxLayout;
    cabecera->addWidget(texto(tr("Presencia a lo largo del guion · el ancho de cada escena es "
                                 "su duración"),
                              0.85, bloque, true));
    cabecera->addStretch(1);
    auto *selector = new SelectorEstructura(ventana.sesion(), tr("Sin estructura"), bloque);
    selector->setFixedWidth(200);
    cabecera->addWidget(selector);
    columna->addLayout(cabecera);

    // Read once and passed to the marks above, the strip and the marks below, so the three draw
    // the same lanes.
    const QList<MarcasCarril> lineas = ventana.lineas();
    auto *arriba = new MarcasArriba(lineas, bloque);
    arriba->setObjectName(QStringLiteral("marcasArriba"));
    columna->addWidget(arriba);
    // The strip keeps the callback; if the window has gone by the time it is called, the pointer
    // is null and the request is ignored.
    QPointer<VistaPersonajes> destino(&ventana);
    auto *franja = new FranjaPresencia(
        personaje.segmentos, QColor(245, 158, 11), lineas,
        [destino](const QString &id) {
            if (destino)
                destino->irAEscena(id);
        },
        bloque);
    franja->setObjectName(QStringLiteral("franja"));
    franja->setFixedHeight(30);
    columna->addWidget(franja);
    auto *abajo = new MarcasAbajo(lineas, bloque);
    abajo->setObjectName(QStringLiteral("marcasAbajo"));
    columna->addWidget(abajo);
    // Also true for an empty list, so having no lanes at all shows the notice too. A single range
    // or point in one lane is enough to leave it out.
    const bool sinMarcas = std::all_of(lineas.cbegin(), lineas.cend(), [](const MarcasCarril &l) {
        return l.rangos.isEmpty() && l.puntos.isEmpty();
    });
    if (sinMarcas) {
        QLabel *aviso
            = texto(tr("Sin estructura: elige una arriba para ver los actos."), 0.8, bloque, true);
        aviso->setObjectName(QStringLiteral("sinEstructura"));
        columna->addWidget(aviso);
    }
    return bloque;
}
