// The production sections of the script settings sheet: the shooting calendar, the day-out-of-days
// codes and the shooting units.

#include "VistaConfiguracion.h"

#include "ajustes/ConfiguracionCalendario.h"
#include "ajustes/PozoColor.h"
#include "comun/Grafemas.h"
#include "produccion/DayOutOfDays.h"
#include "produccion/Desglose.h"
#include "texto/EstiloGuion.h"
#include "ventana/TextoColor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

namespace {

// Fixed widths in pixels. anchoPrincipal serves both the "Principal" label and the "Quitar"
// button, so the last column of the unit rows keeps one width.
constexpr int anchoSigla = 90;
constexpr int anchoAbreviatura = 90;
constexpr int anchoPrincipal = 70;
// Limits handed to Grafemas::primeros before a text is stored, so the setters below put nothing
// longer into the draft.
constexpr qsizetype largoSigla = 10;
constexpr qsizetype largoNombre = 40;
constexpr qsizetype largoAbreviatura = 6;

// Keys of the draft: the first holds an object from code key to text, the second an array of unit
// objects.
const QString claveSiglas = QStringLiteral("day_out_of_days_abreviaturas");
const QString claveUnidades = QStringLiteral("unidades");

// New units take these colours in turn.
const QStringList paleta {QStringLiteral("#2563eb"), QStringLiteral("#16a34a"),
                          QStringLiteral("#db2777"), QStringLiteral("#9333ea"),
                          QStringLiteral("#ea580c"), QStringLiteral("#0891b2"),
                          QStringLiteral("#ca8a04")};

// The label has no parent, so the caller must put it in a layout. It takes its colour from a
// palette role instead of a fixed colour and so follows the palette in use.
QLabel *secundarioProduccion(const QString &texto, int pixeles = 13)
{
    auto *etiqueta = new QLabel(texto);
    etiqueta->setWordWrap(true);
    QFont fuente = etiqueta->font();
    fuente.setPixelSize(pixeles);
    etiqueta->setFont(fuente);
    etiqueta->setForegroundRole(QPalette::PlaceholderText);
    return etiqueta;
}

// A missing key gives an undefined value, which is no string, so absent, null, numeric and ""
// entries all count as not filled. A text of blanks alone does count as filled.
bool textoLleno(const QJsonObject &registro, QStringView clave)
{
    const QJsonValue valor = registro.value(clave);
    return valor.isString() && !valor.toString().isEmpty();
}

} // namespace

// Looks first in the stored map and then in the default table. A key found in neither gives a null
// string.
QString VistaConfiguracion::sigla(const QString &clave) const
{
    const QJsonValue guardadas = m_borrador.value(claveSiglas);
    if (guardadas.isObject()) {
        const QJsonObject mapa = guardadas.toObject();
        // One entry that is no string discards the whole stored map: with {"a": "X", "b": 3} even
        // the key "a" reads as its default.
        const bool soloTextos = std::all_of(mapa.constBegin(), mapa.constEnd(),
                                            [](const QJsonValue &v) { return v.isString(); });
        // Tests for the key and not for a filled text, so a code the user has just emptied stays
        // empty instead of jumping back to the default.
        if (soloTextos && mapa.contains(clave))
            return mapa.value(clave).toString();
    }
    for (const DayOutOfDays::Abreviatura &abreviatura : DayOutOfDays::abreviaturas())
        if (abreviatura.clave == clave)
            return abreviatura.valor;
    return {};
}

// Starts from the full set that DayOutOfDays::siglas reads out of the draft, so that changing one
// code does not leave the others out of the stored object.
void VistaConfiguracion::ponerSigla(const QString &clave, const QString &valor)
{
    QJsonObject mapa;
    const QMap<QString, QString> siglas = DayOutOfDays::siglas(m_borrador);
    for (auto it = siglas.constBegin(); it != siglas.constEnd(); ++it)
        mapa.insert(it.key(), it.value());
    // Comes after the copy loop, since insert replaces the entry of the same key and the new text
    // has to win.
    mapa.insert(clave, Grafemas::primeros(valor, largoSigla));
    poner(claveSiglas, mapa);
}

QList<QJsonObject> VistaConfiguracion::unidades() const
{
    // A unit whose name is being typed anew keeps its place, id and colour; the session's own
    // reading (Desglose::unidades) leaves it out only once saved without a name, which the sheet
    // does not allow.
    QList<QJsonObject> lista;
    // toArray() gives an empty array when the key is missing or holds something else, so the loop
    // just does not run. Skipped entries take no position: the indices used by the methods below
    // count this filtered list, not the raw array.
    for (const QJsonValue &valor : m_borrador.value(claveUnidades).toArray())
        if (valor.isObject() && textoLleno(valor.toObject(), u"id"))
            lista.append(valor.toObject());
    // The default list lives only in this result. The first edit passes through guardarUnidades,
    // and from then on the draft holds it as a real array.
    if (lista.isEmpty())
        return Desglose::unidades(m_borrador);
    return lista;
}

bool VistaConfiguracion::unidadSinNombre() const
{
    // With no stored array the units shown are the defaults and the user has emptied no name, so
    // there is nothing to wait for. Only the name counts; an empty abbreviation does not hold the
    // save.
    if (!m_borrador.value(claveUnidades).isArray())
        return false;
    const QList<QJsonObject> lista = unidades();
    return std::any_of(lista.cbegin(), lista.cend(),
                       [](const QJsonObject &unidad) { return !textoLleno(unidad, u"nombre"); });
}

// Stores the objects whole, so fields of a unit that the sheet does not edit survive a change of
// its name or colour.
void VistaConfiguracion::guardarUnidades(const QList<QJsonObject> &lista)
{
    QJsonArray arreglo;
    for (const QJsonObject &unidad : lista)
        arreglo.append(unidad);
    poner(claveUnidades, arreglo);
}

// An index past the end is an ordinary case, not an error: after one of three units is removed,
// the refresher of the old third row still asks for index 2 of a list of two until the section is
// rebuilt.
QString VistaConfiguracion::campoUnidad(int indice, const QString &campo) const
{
    const QList<QJsonObject> lista = unidades();
    if (indice < 0 || indice >= lista.size())
        return {};
    return lista.at(indice).value(campo).toString();
}

void VistaConfiguracion::ponerCampoUnidad(int indice, const QString &campo, const QString &valor)
{
    QList<QJsonObject> lista = unidades();
    if (indice < 0 || indice >= lista.size())
        return;
    // Any field other than "abreviatura" gets the limit of 40.
    const qsizetype largo = campo == u"abreviatura" ? largoAbreviatura : largoNombre;
    // Changes only the local copy; the draft sees it through guardarUnidades.
    lista[indice].insert(campo, Grafemas::primeros(valor, largo));
    guardarUnidades(lista);
}

// Grey stands for an index out of range, a colour that is missing or no string, and a text that
// EstiloGuion::color cannot read.
QColor VistaConfiguracion::colorUnidad(int indice) const
{
    const QList<QJsonObject> lista = unidades();
    if (indice < 0 || indice >= lista.size())
        return PozoColor::gris();
    const QJsonValue color = lista.at(indice).value(u"color");
    if (!color.isString())
        return PozoColor::gris();
    return EstiloGuion::color(color.toString()).value_or(PozoColor::gris());
}

void VistaConfiguracion::ponerColorUnidad(int indice, const QColor &color)
{
    QList<QJsonObject> lista = unidades();
    if (indice < 0 || indice >= lista.size())
        return;
    lista[indice].insert(QStringLiteral("color"), TextoColor::hex(color));
    guardarUnidades(lista);
}

// Units after the removed one move down one index, so any row built earlier now stands for another
// unit. The changed count makes the refresher in seccionUnidades rebuild the rows.
void VistaConfiguracion::quitarUnidad(int indice)
{
    QList<QJsonObject> lista = unidades();
    if (indice < 0 || indice >= lista.size())
        return;
    lista.removeAt(indice);
    guardarUnidades(lista);
}

// Name, abbreviation and colour come from the new count. With two units present the number is 3,
// giving "3ª unidad", "3U" and paleta[2], "#db2777"; the eighth unit wraps round to paleta[0].
void VistaConfiguracion::anadirUnidad()
{
    QList<QJsonObject> lista = unidades();
    const int numero = int(lista.size()) + 1;
    // The first eight characters of a UUID without braces are its first hexadecimal group, before
    // any dash, so the id is "u_" and eight digits.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toLower();
    QJsonObject nueva;
    nueva.insert(QStringLiteral("id"), QString(QStringLiteral("u_") + id));
    nueva.insert(QStringLiteral("nombre"), tr("%1ª unidad").arg(numero));
    nueva.insert(QStringLiteral("abreviatura"), QString(QString::number(numero) + u'U'));
    nueva.insert(QStringLiteral("color"), paleta.at((numero - 1) % paleta.size()));
    lista.append(nueva);
    guardarUnidades(lista);
}

void VistaConfiguracion::seccionCalendario(QVBoxLayout *columna)
{
    QWidget *grupo = grupoEditor(columna);
    auto *pila = new QVBoxLayout(grupo);
    pila->setContentsMargins(0, 0, 0, 0);
    auto *calendario = new ConfiguracionCalendario(m_borrador);
    // The calendar editor works without the setters of this class, so its signal has to ask for
    // the redraw that they would otherwise bring.
    connect(calendario, &ConfiguracionCalendario::borradorCambiado, this,
            &VistaConfiguracion::redibujar);
    pila->addWidget(calendario);
}

// Lays the codes out three to a row, each with its title above. The fields sit inside the editor
// group, while the explanation stays outside and is not greyed with them.
void VistaConfiguracion::seccionDayOutOfDays(QVBoxLayout *columna)
{
    columna->addWidget(
        secundarioProduccion(tr("Las siglas de cada celda (como en Movie Magic Scheduling).")));
    QWidget *grupo = grupoEditor(columna);
    auto *pila = new QVBoxLayout(grupo);
    pila->setContentsMargins(0, 0, 0, 0);
    auto *rejilla = new QGridLayout;
    rejilla->setVerticalSpacing(10);
    for (int columnaRejilla = 0; columnaRejilla < 3; ++columnaRejilla)
        rejilla->setColumnStretch(columnaRejilla, 1);
    int indice = 0;
    for (const DayOutOfDays::Abreviatura &abreviatura : DayOutOfDays::abreviaturas()) {
        auto *celda = new QVBoxLayout;
        celda->setSpacing(3);
        celda->addWidget(secundarioProduccion(abreviatura.titulo, 11));
        auto *campo = new QLineEdit;
        const QString clave = abreviatura.clave;
        campo->setObjectName(QStringLiteral("sigla-") + clave);
        campo->setFixedWidth(anchoSigla);
        // The default shows through as a hint when the stored code is empty.
        campo->setPlaceholderText(abreviatura.valor);
        // textEdited fires for the user's typing and not for setText, so the refresher below
        // cannot write back into the draft.
        connect(campo, &QLineEdit::textEdited, this,
                [this, clave](const QString &texto) { ponerSigla(clave, texto); });
        alRedibujar([this, campo, clave] {
            const QString guardada = sigla(clave);
            // setText moves the cursor to the end, so it runs only on a real difference, such as
            // an eleventh character that the draft did not keep.
            if (campo->text() != guardada)
                campo->setText(guardada);
        });
        celda->addWidget(campo);
        // Index 4 lands in row 1, column 1.
        rejilla->addLayout(celda, indice / 3, indice % 3, Qt::AlignLeft);
        ++indice;
    }
    pila->addLayout(rejilla);
    pila->addWidget(boton(tr("Restaurar siglas por defecto"), "restaurarSiglas",
                          [this] {
                              // Stores the defaults explicitly instead of removing the key:
                              // cambios() looks only at entries present in the draft, so a removed
                              // key would never reach the saved settings.
                              QJsonObject mapa;
                              for (const DayOutOfDays::Abreviatura &abreviatura :
                                   DayOutOfDays::abreviaturas())
                                  mapa.insert(abreviatura.clave, abreviatura.valor);
                              poner(claveSiglas, mapa);
                          }),
                    0, Qt::AlignLeft);
}

void VistaConfiguracion::seccionUnidades(QVBoxLayout *columna)
{
    columna->addWidget(
        secundarioProduccion(tr("Las unidades de rodaje del proyecto. La primera es la "
                                "principal: lo que no tiene otra va en ella.")));
    QWidget *grupo = grupoEditor(columna);
    auto *pila = new QVBoxLayout(grupo);
    pila->setContentsMargins(0, 0, 0, 0);
    const int cuantas = int(unidades().size());
    for (int i = 0; i < cuantas; ++i)
        pila->addLayout(filaUnidad(i));
    pila->addWidget(boton(tr("+ Añadir unidad"), "anadirUnidad", [this] { anadirUnidad(); }), 0,
                    Qt::AlignLeft);

    // The rows stand for positions in the list: a unit more or less builds the section anew, once
    // the click that asked for it has finished with its button.
    alRedibujar([this, cuantas] {
        // While the count stays the same the rows remain, and their own refreshers pick up the new
        // values. This keeps the focus in the field being typed in.
        if (unidades().size() != cuantas)
            QMetaObject::invokeMethod(
                this, [this] { construirContenido(); }, Qt::QueuedConnection);
    });
}

// Builds the row for position i. Its closures hold the index and not the unit, and read the list
// again at each call, so they follow the draft but are valid only while the order of units stands.
QHBoxLayout *VistaConfiguracion::filaUnidad(int i)
{
    auto *fila = new QHBoxLayout;
    fila->setSpacing(8);
    const QString prefijo = QStringLiteral("unidad-%1-").arg(i);
    fila->addWidget(pozo(
        prefijo + QStringLiteral("color"), [this, i] { return colorUnidad(i); },
        [this, i](const QColor &color) { ponerColorUnidad(i, color); }));
    // prefijo may be captured by reference because this lambda is called only within this method.
    // The connected lambdas inside outlive it and capture by value.
    const auto campo = [this, i, &prefijo](const QString &nombre, const QString &indicacion) {
        auto *linea = new QLineEdit;
        linea->setObjectName(prefijo + nombre);
        linea->setPlaceholderText(indicacion);
        connect(linea, &QLineEdit::textEdited, this,
                [this, i, nombre](const QString &texto) { ponerCampoUnidad(i, nombre, texto); });
        alRedibujar([this, linea, i, nombre] {
            const QString guardado = campoUnidad(i, nombre);
            if (linea->text() != guardado)
                linea->setText(guardado);
        });
        return linea;
    };
    fila->addWidget(campo(QStringLiteral("nombre"), tr("Nombre")), 1);
    QLineEdit *abreviatura = campo(QStringLiteral("abreviatura"), tr("Abreviatura"));
    abreviatura->setFixedWidth(anchoAbreviatura);
    fila->addWidget(abreviatura);
    QWidget *final;
    // The first row carries a label where the others have a button, so the main unit cannot be
    // removed from here.
    if (i == 0) {
        QLabel *principal = secundarioProduccion(tr("Principal"), 11);
        principal->setObjectName(prefijo + QStringLiteral("principal"));
        final = principal;
    } else {
        // boton() takes a plain C string, so the name with the row's index is set afterwards.
        final = boton(tr("Quitar"), "", [this, i] { quitarUnidad(i); });
        final->setObjectName(prefijo + QStringLiteral("quitar"));
    }
    final->setFixedWidth(anchoPrincipal);
    fila->addWidget(final);
    return fila;
}
