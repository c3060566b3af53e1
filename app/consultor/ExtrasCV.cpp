#include "ExtrasCV.h"

#include "AccionCV.h"
#include "CambioFichaCV.h"
#include "ComponentesCV.h"
#include "DatosProyectoCV.h"
#include "EstiloCV.h"
#include "HitoCV.h"
#include "RecuerdoCV.h"
#include "VersionesCV.h"
#include "plataforma/Iconos.h"
#include "sesion/Corvalis.h"
#include "sesion/SesionGuion.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonValue>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Spaces and tabs only: a line break inside a value is part of it.
QString sinBordes(const QString &texto)
{
    qsizetype desde = 0;
    qsizetype hasta = texto.size();
    const auto blanco = [](QChar c) {
        return c == u' ' || c == u'\t';
    };
    while (desde < hasta && blanco(texto.at(desde)))
        ++desde;
    while (hasta > desde && blanco(texto.at(hasta - 1)))
        --hasta;
    return texto.mid(desde, hasta - desde);
}

QString textoEn(const QJsonObject &registro, QStringView clave)
{
    const QJsonValue valor = registro.value(clave);
    return valor.isString() ? valor.toString() : QString();
}

QLabel *etiqueta(const QString &texto, const QFont &letra, const QColor &color)
{
    auto *rotulo = new QLabel(texto);
    rotulo->setTextFormat(Qt::PlainText);
    rotulo->setFont(letra);
    QPalette colores = rotulo->palette();
    colores.setColor(QPalette::WindowText, color);
    rotulo->setPalette(colores);
    return rotulo;
}

} // namespace

ExtrasCV::ExtrasCV(Corvalis &cv, SesionGuion *sesion, const QJsonObject &m,
                   const QJsonObject &datos, QWidget *padre)
    : QWidget(padre)
    , m_cv(&cv)
    , m_sesion(sesion)
    , m_m(m)
    , m_datos(datos)
    , m_columna(new QVBoxLayout(this))
    , m_contenido(new QWidget)
    , m_pila(new QVBoxLayout(m_contenido))
{
    m_columna->setContentsMargins(0, 0, 0, 0);
    m_columna->addWidget(m_contenido);
    m_pila->setContentsMargins(0, 0, 0, 0);
    m_pila->setSpacing(12);
    construir();
    connect(&cv, &Corvalis::cvCambiado, this, &ExtrasCV::seguirMensaje);
    connect(&cv, &Corvalis::cvCambiado, this, &ExtrasCV::actualizar);
    connect(&cv, &Corvalis::enviandoCambiado, this, &ExtrasCV::actualizar);
    // The data form reads these as well.
    connect(&cv, &Corvalis::modoCambiado, this, &ExtrasCV::seguirMensaje);
    connect(&cv, &Corvalis::datosCerradosCambiado, this, &ExtrasCV::seguirMensaje);
}

QJsonObject ExtrasCV::datosDe(const QJsonObject &m)
{
    return m.value(u"datos").toObject();
}

bool ExtrasCV::mismoValor(const QString &valor, const QString &actual)
{
    return sinBordes(valor) == sinBordes(actual);
}

QStringList ExtrasCV::decidir() const
{
    QStringList tarjetas;
    if (!m_cv)
        return tarjetas;
    const Corvalis &cv = *m_cv;
    const auto abierta = [&](const QString &clave) {
        return !cv.resuelta(m_m, clave);
    };

    // 1-2. Paths (entries that are not texts are left out) and the notice.
    if (!caminos().isEmpty())
        tarjetas.append(u"caminos"_s);
    if (!textoEn(m_datos, u"aviso").isEmpty())
        tarjetas.append(u"aviso"_s);
    // 3. Values for the project sheet, unless dealt with or already there.
    for (const auto &[campo, valor] : valoresFicha())
        tarjetas.append(u"ficha."_s + campo);
    // 4-7. The action, the rewrite, a memory to keep and a structure milestone.
    for (const QString &clave : {u"accion"_s, u"reescritura"_s, u"recuerdo"_s, u"hito"_s}) {
        if (m_datos.value(clave).isObject() && abierta(clave))
            tarjetas.append(clave);
    }
    // 8. The project data form: ideas only, under the conversation's first answer, while the
    // sheet lacks something it asks.
    if (cv.modo.value() == u"ideas" && cv.esPrimeraRespuesta(m_m) && cv.faltanDatos())
        tarjetas.append(u"datosProyecto"_s);
    return tarjetas;
}

QList<std::pair<QString, QString>> ExtrasCV::valoresFicha() const
{
    QList<std::pair<QString, QString>> lista;
    if (!m_cv)
        return lista;
    // An entry without a field is matched as the field "".
    for (const QJsonValue &valor : m_datos.value(u"ficha").toArray()) {
        if (!valor.isObject())
            continue;
        const QJsonObject propuesta = valor.toObject();
        const QString campo = textoEn(propuesta, u"campo");
        const QString propuesto = textoEn(propuesta, u"valor");
        if (!m_cv->resuelta(m_m, u"ficha."_s + campo)
            && !mismoValor(propuesto, m_cv->valorFicha(campo)))
            lista.append({campo, propuesto});
    }
    return lista;
}

QStringList ExtrasCV::caminos() const
{
    QStringList lista;
    for (const QJsonValue &camino : m_datos.value(u"caminos").toArray()) {
        if (camino.isString())
            lista.append(camino.toString());
    }
    return lista;
}

QJsonValue ExtrasCV::origen(const QString &tarjeta, const QString &valorFicha) const
{
    if (tarjeta.startsWith(u"ficha."))
        return valorFicha;
    // The form draws everything from the consultant itself.
    if (tarjeta == u"datosProyecto")
        return QJsonValue(true);
    return m_datos.value(tarjeta);
}

QWidget *ExtrasCV::hacer(const QString &tarjeta, const QString &valorFicha)
{
    if (tarjeta == u"caminos") {
        QPointer<Corvalis> consultor = m_cv;
        auto *lista = new ListaCV;
        auto *titulo = etiqueta(tr("Para seguir"), EstiloCV::sistema(12), EstiloCV::gris500);
        titulo->setContentsMargins(12, 8, 12, 6);
        lista->agregar(titulo);
        for (const QString &camino : caminos()) {
            lista->agregar(new RenglonLista(camino, [consultor, camino] {
                if (consultor)
                    consultor->enviar(tr("Me quedo con este camino: %1").arg(camino));
            }));
        }
        return lista;
    }
    if (tarjeta == u"aviso") {
        auto *vista = new QWidget;
        auto *renglon = new QHBoxLayout(vista);
        renglon->setContentsMargins(0, 0, 0, 0);
        renglon->setSpacing(8);
        auto *simbolo = new QLabel;
        const int lado = qRound(13 * 1.15);
        simbolo->setPixmap(
            Iconos::icono(u"exclamationmark.triangle"_s, EstiloCV::ambar700).pixmap(lado, lado));
        renglon->addWidget(simbolo, 0, Qt::AlignTop);
        auto *texto = etiqueta(textoEn(m_datos, u"aviso"), EstiloCV::sistema(13),
                               QColor::fromRgbF(0.3f, 0.3f, 0.3f));
        texto->setWordWrap(true);
        texto->setTextInteractionFlags(Qt::TextSelectableByMouse);
        renglon->addWidget(texto, 1, Qt::AlignTop);
        return vista;
    }
    if (tarjeta == u"accion")
        return new AccionCV(*m_cv, m_sesion, m_m, m_datos.value(u"accion").toObject());
    if (tarjeta == u"reescritura")
        return new VersionesCV(*m_cv, m_sesion, m_m, m_datos.value(u"reescritura").toObject());
    if (tarjeta == u"recuerdo")
        return new RecuerdoCV(*m_cv, m_m, m_datos.value(u"recuerdo").toObject());
    if (tarjeta == u"hito")
        return new HitoCV(*m_cv, m_m, m_datos.value(u"hito").toObject());
    if (tarjeta == u"datosProyecto")
        return new DatosProyectoCV(*m_cv);
    // "ficha." and a field.
    return new CambioFichaCV(*m_cv, m_m, tarjeta.mid(6), valorFicha);
}

void ExtrasCV::construir()
{
    m_tarjetas = decidir();
    // The sheet's proposals shown, in the order of their cards.
    const QList<std::pair<QString, QString>> fichas
        = m_cv ? valoresFicha() : QList<std::pair<QString, QString>>();
    qsizetype siguienteFicha = 0;

    // Cards whose name and making stay are kept with what was typed in them; the others are
    // made now. A name shown twice (one field proposed twice) keeps a card for each.
    QHash<QString, std::pair<QPointer<QWidget>, QJsonValue>> siguen;
    QList<QWidget *> orden;
    QList<QPointer<QWidget>> idas;
    for (const QString &tarjeta : std::as_const(m_tarjetas)) {
        if (!m_cv)
            break;
        const QString valorFicha
            = tarjeta.startsWith(u"ficha.") ? fichas.at(siguienteFicha++).second : QString();
        const QJsonValue de = origen(tarjeta, valorFicha);
        QString clave = tarjeta;
        while (siguen.contains(clave))
            clave += u'\x1f';
        auto previa = m_vistas.take(clave);
        QWidget *vista = previa.first;
        if (!vista || previa.second != de) {
            idas.append(vista);
            vista = hacer(tarjeta, valorFicha);
            vista->setObjectName(tarjeta);
        }
        siguen.insert(clave, {vista, de});
        orden.append(vista);
    }
    for (const auto &[vista, de] : std::as_const(m_vistas))
        idas.append(vista);
    // A button of a card that goes may still be running: the card is deleted later.
    for (const QPointer<QWidget> &vista : std::as_const(idas)) {
        if (!vista)
            continue;
        m_pila->removeWidget(vista);
        vista->hide();
        vista->setParent(nullptr);
        vista->deleteLater();
    }
    m_vistas = siguen;
    for (qsizetype i = 0; i < orden.size(); ++i) {
        QWidget *vista = orden.at(i);
        if (m_pila->indexOf(vista) == int(i))
            continue;
        m_pila->removeWidget(vista);
        m_pila->insertWidget(int(i), vista);
        vista->show();
    }
    actualizar();
}

void ExtrasCV::seguirMensaje()
{
    if (!m_cv)
        return;
    bool cambiado = false;
    if (const std::optional<qint64> suyo = Corvalis::id(m_m.value(u"id"))) {
        // Every answer's cards look for their message on every load: by its id, not by a walk
        // through the record.
        const QList<QJsonObject> iguales = m_cv->mensajesConId(*suyo);
        for (const QJsonObject &mensaje : iguales) {
            if (mensaje == m_m)
                continue;
            m_m = mensaje;
            m_datos = datosDe(mensaje);
            cambiado = true;
            break;
        }
    }
    if (m_rehaciendo || (!cambiado && decidir() == m_tarjetas))
        return;
    m_rehaciendo = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_rehaciendo = false;
            construir();
        },
        Qt::QueuedConnection);
}

void ExtrasCV::actualizar()
{
    if (!m_cv)
        return;
    // Most answers have no rows: they need not read the record on every load.
    const QList<RenglonLista *> renglones = m_contenido->findChildren<RenglonLista *>();
    if (renglones.isEmpty())
        return;
    const bool ocupado = m_cv->enviando || m_cv->pendiente();
    for (RenglonLista *renglon : renglones)
        renglon->ponerDeshabilitado(ocupado);
}
