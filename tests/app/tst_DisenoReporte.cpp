/*
 * Exercises report layouts along their whole path: the defaults, the JSON form, the copy in local
 * settings, the copy on the service, and the block finally drawn on a PDF page. The cases share
 * one settings store in a temporary folder, one test service and one signed-in user.
 * initTestCase() sets up the first two, and init() resets the service, renews the user and drops
 * stored layouts, so no case depends on what an earlier one left. Storage cases compare raw
 * settings bytes and the requests the service recorded. Drawing cases build a block, write a
 * one-block PDF and measure text boxes or pixels in it.
 */
#include "reportes/DisenoReporte.h"

#include "PdfPrueba.h"
#include "ServicioPrueba.h"
#include "Tareas.h"

#include "impresion/PdfReporte.h"
#include "servicio/Cuenta.h"
#include "servicio/ErrorAPI.h"
#include "servicio/Llavero.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Lets a layout travel in a QVariant, which is how QTest carries the typed columns used below. The
// macro has to stand outside any namespace and before the first use of the type in a column.
Q_DECLARE_METATYPE(DisenoReporte)

namespace {

QByteArray compacto(const QJsonObject &objeto)
{
    return QJsonDocument(objeto).toJson(QJsonDocument::Compact);
}

// Produces a complete field, since one missing key is enough to have a stored layout refused.
// Visible and without label are fixed here, which matches the castList fields; camposCastList()
// overwrites the weight and the alignment afterwards.
QJsonObject campoJson(const QString &clave, qreal top, qreal left, qreal ancho)
{
    return QJsonObject {{"clave", clave},
                        {"visible", true},
                        {"top", top},
                        {"left", left},
                        {"ancho", ancho},
                        {"negrita", false},
                        {"alineacion", "izquierda"},
                        {"etiquetaVisible", false}};
}

// The castList default as JSON objects, to be bent by each case.
QJsonArray camposCastList()
{
    QJsonArray campos;
    // The optional is dereferenced unchecked, which holds because castList is one of the reports
    // that have a default.
    const DisenoReporte defecto = *DisenoReporte::predeterminado(Reporte::castList);
    for (const CampoReporte &campo : defecto.campos) {
        QJsonObject objeto = campoJson(campo.clave, campo.top, campo.left, campo.ancho);
        objeto["negrita"] = campo.negrita;
        objeto["alineacion"] = campo.alineacion;
        campos.append(objeto);
    }
    return campos;
}

DisenoReporte castList()
{
    return *DisenoReporte::predeterminado(Reporte::castList);
}

// One block alone on a page, as the writer lays it out.
QByteArray pdfDe(const PdfReporte::Dibujo &dibujo, bool horizontal = false)
{
    PdfReporte::Documento documento;
    documento.tituloReporte = u"Prueba"_s;
    documento.horizontal = horizontal;
    documento.bloques.append(dibujo);
    return PdfReporte::crear(documento);
}

// Where the content starts on the page: the left margin and the header's height.
constexpr qreal margenIzquierdo = 36;
constexpr qreal arribaContenido = 58;

} // namespace

class tst_DisenoReporte : public QObject
{
    Q_OBJECT

    QTemporaryDir m_ajustes;
    // Shared by the whole run: started once in initTestCase() and reset before each case, so
    // request counts start from zero.
    ServicioPrueba m_servicio;
    // Created anew by init(). Its id is what the service hooks need to plant or inspect a layout
    // behind the client's back.
    ServicioPrueba::Usuario m_ana;

    // QSettings cannot be copied; returning it by value works because the object is built directly
    // in the caller's place.
    static QSettings ajustes() { return QSettings(); }

    // Writes the bytes under the layout's key without going through DisenoReporte, so that a case
    // can store values the class itself would not write.
    void guardarCrudo(Reporte reporte, const QByteArray &bytes)
    {
        QSettings().setValue(u"disenoReporte."_s + Reportes::sufijo(reporte), bytes);
    }
    // Returns an invalid QVariant when the key is absent, which is how the cases tell a removed
    // layout from a stored one.
    QVariant crudo(Reporte reporte)
    {
        return QSettings().value(u"disenoReporte."_s + Reportes::sufijo(reporte));
    }

private Q_SLOTS:
    // The order matters: format, path and application names must be in place before the first
    // default QSettings is built, or the test would write to the user's real settings. The service
    // has to be running before its address can be stored.
    void initTestCase()
    {
        QVERIFY(m_ajustes.isValid());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_ajustes.path());
        QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
        QCoreApplication::setApplicationName(u"tst_DisenoReporte"_s);
        Llavero::usarAlmacen(std::make_unique<Llavero::AlmacenMemoria>());
        QVERIFY2(m_servicio.iniciar(), qPrintable(m_servicio.error()));
        QSettings().setValue(u"servidor"_s, m_servicio.base().toString());
        // Confirms that the account reads the address just stored, so that the requests below
        // reach the test service.
        QCOMPARE(Cuenta::shared().servidor(), m_servicio.base());
    }

    // Signing in again here also undoes the case that clears the token. The stored server address
    // survives, because the loop removes just the keys that start with the layout prefix.
    void init()
    {
        m_servicio.reiniciar();
        m_ana = m_servicio.crearUsuario({{"nombre", "Ana"}});
        Cuenta::shared().setToken(m_ana.token);
        QSettings ajustes;
        // allKeys() returns a separate list, so removing entries does not disturb the loop.
        for (const QString &clave : ajustes.allKeys()) {
            if (clave.startsWith(u"disenoReporte"))
                ajustes.remove(clave);
        }
    }

    void soloSieteReportesTienenDiseno()
    {
        QList<Reporte> conDiseno;
        for (Reporte reporte : Reportes::todos()) {
            if (DisenoReporte::predeterminado(reporte))
                conDiseno.append(reporte);
            else
                QCOMPARE(DisenoReporte::leer(reporte, ajustes()), std::nullopt);
        }
        QCOMPARE(conDiseno,
                 (QList<Reporte> {Reporte::stripboard, Reporte::castList, Reporte::datosReparto,
                                  Reporte::listaSets, Reporte::listaLocaciones, Reporte::propList,
                                  Reporte::cronograma}));
        const DisenoReporte stripboard = *DisenoReporte::predeterminado(Reporte::stripboard);
        QCOMPARE(stripboard.altoFila, 42.0);
        // Read as key, visible, top, left, width, bold, alignment and label visible: this field
        // starts 16 points down and 95 across, and is 45 wide.
        QCOMPARE(stripboard.campos.at(3),
                 (CampoReporte {u"tiempo"_s, true, 16, 95, 45, false, u"izquierda"_s, false}));
        QCOMPARE(DisenoReporte::predeterminado(Reporte::datosReparto)->campos.size(), 12);
        QCOMPARE(DisenoReporte::predeterminado(Reporte::propList),
                 DisenoReporte::predeterminado(Reporte::listaSets));
    }

    // Labels are fixed Spanish texts, and a key without a label comes back unchanged instead of
    // empty.
    void lasEtiquetasFijasNoSeTraducen()
    {
        QCOMPARE(DisenoReporte::etiqueta(u"prefijo"_s), u"INT/EXT"_s);
        QCOMPARE(DisenoReporte::etiqueta(u"totalOctavosTexto"_s), u"Total de páginas"_s);
        QCOMPARE(DisenoReporte::etiqueta(u"telefonoAgente"_s), u"Teléfono del agente"_s);
        QCOMPARE(DisenoReporte::etiqueta(u"inventada"_s), u"inventada"_s);
    }

    // Compactness is checked on the bytes because other cases compare stored and uploaded layouts
    // byte for byte.
    void elJsonEsCompactoYVuelve()
    {
        const DisenoReporte diseno = castList();
        const QByteArray bytes = *diseno.json();
        QVERIFY(!bytes.contains('\n'));
        QVERIFY(!bytes.contains(": "));
        QCOMPARE(DisenoReporte::desdeJson(bytes), diseno);
        // JSON has no infinity, so a layout holding one must give no bytes at all rather than a
        // text that could not be read back as the same layout.
        DisenoReporte infinito = diseno;
        infinito.campos[0].left = qInf();
        QCOMPARE(infinito.json(), std::nullopt);
    }

    // Separates two kinds of damage. A malformed value is refused and the default comes back,
    // whereas a well-formed one is merged field by field. Most rows store a row height of 30,
    // unlike the default 22, so the height in the result tells which way it went.
    void leerMezclaLoGuardadoConElPredeterminado_data()
    {
        QTest::addColumn<QVariant>("guardado");
        QTest::addColumn<DisenoReporte>("esperado");

        const DisenoReporte defecto = castList();
        QTest::newRow("sin valor") << QVariant() << defecto;

        // One key missing from one field refuses the whole value: the expected height is the
        // default 22, not the stored 30.
        QJsonArray sinEtiqueta = camposCastList();
        QJsonObject primero = sinEtiqueta.at(0).toObject();
        primero.remove(u"etiquetaVisible"_s);
        sinEtiqueta[0] = primero;
        QTest::newRow("un campo sin etiquetaVisible")
            << QVariant(compacto({{"campos", sinEtiqueta}, {"altoFila", 30}})) << defecto;

        QTest::newRow("bytes que no son JSON") << QVariant(QByteArray("\xff{campos")) << defecto;
        QTest::newRow("altoFila como texto")
            << QVariant(compacto({{"campos", camposCastList()}, {"altoFila", "30"}})) << defecto;

        // A key that castList does not have is dropped on its own; the other fields and the height
        // of 30 are kept.
        QJsonArray conPagina = camposCastList();
        conPagina.insert(1, campoJson(u"pagina"_s, 0, 0, 40));
        DisenoReporte igual = defecto;
        igual.altoFila = 30;
        QTest::newRow("pagina no es de castList")
            << QVariant(compacto({{"campos", conPagina}, {"altoFila", 30}})) << igual;

        // The second "nombre", placed at 300, is ignored and the first keeps its position.
        QJsonArray nombreDosVeces = camposCastList();
        nombreDosVeces.append(campoJson(u"nombre"_s, 5, 300, 90));
        QTest::newRow("nombre dos veces: el primero")
            << QVariant(compacto({{"campos", nombreDosVeces}, {"altoFila", 30}})) << igual;

        // A field that is present with zero width is dropped and is not filled in again from the
        // default, so seven fields remain. A key absent from the stored list is treated
        // differently, as the next row shows.
        QJsonArray anchoCero = camposCastList();
        QJsonObject fin = anchoCero.at(3).toObject();
        fin["ancho"] = 0;
        anchoCero[3] = fin;
        DisenoReporte sinFin = igual;
        sinFin.campos.removeAt(3);
        QTest::newRow("ancho 0: la clave desaparece")
            << QVariant(compacto({{"campos", anchoCero}, {"altoFila", 30}})) << sinFin;

        // Drops the last field, "sets", and moves the third to the front. The stored order must
        // survive, and the missing field must come back at the end, hidden.
        QJsonArray sinSets = camposCastList();
        sinSets.removeLast();
        sinSets.prepend(sinSets.takeAt(2));
        // Repeats the same move on the expected layout. "sets" is still last there, so hiding the
        // last field is enough.
        DisenoReporte setsOculto = igual;
        setsOculto.campos.prepend(setsOculto.campos.takeAt(2));
        setsOculto.campos.last().visible = false;
        QTest::newRow("sin sets: al final, oculto")
            << QVariant(compacto({{"campos", sinSets}, {"altoFila", 30}})) << setsOculto;

        // A height of zero or less gives the default 22. The stored fields equal the default ones
        // here, so these two rows pin down just the height.
        QTest::newRow("altoFila 0")
            << QVariant(compacto({{"campos", camposCastList()}, {"altoFila", 0}})) << defecto;
        QTest::newRow("altoFila negativo")
            << QVariant(compacto({{"campos", camposCastList()}, {"altoFila", -3}})) << defecto;
    }

    // An invalid QVariant means that nothing is stored, so that row reads with the key absent.
    void leerMezclaLoGuardadoConElPredeterminado()
    {
        QFETCH(QVariant, guardado);
        QFETCH(DisenoReporte, esperado);
        if (guardado.isValid())
            guardarCrudo(Reporte::castList, guardado.toByteArray());
        const std::optional<DisenoReporte> leido
            = DisenoReporte::leer(Reporte::castList, ajustes());
        QVERIFY(leido);
        QCOMPARE(*leido, esperado);
        // Holds just for the row without "sets", the one that expects eight fields with the last
        // hidden. It spells out that the restored field takes its default place: top 0, left 480,
        // width 60.
        if (esperado.campos.size() == 8 && !esperado.campos.last().visible) {
            const CampoReporte &sets = esperado.campos.last();
            QCOMPARE(sets.clave, u"sets"_s);
            QCOMPARE(QList<qreal>({sets.top, sets.left, sets.ancho}), QList<qreal>({0, 480, 60}));
        }
        // Reading never writes: a bad value stays until the next write.
        QCOMPARE(crudo(Reporte::castList), guardado);
    }

    // Copying a layout equal to the default removes the key instead of storing the default, so an
    // absent key stands for "default".
    void copiarElPredeterminadoQuitaLaClave()
    {
        DisenoReporte otro = castList();
        otro.altoFila = 40;
        // QSettings objects for the same store share their data within a process, so crudo() sees
        // this write through another object without a sync.
        QSettings almacen;
        DisenoReporte::guardar(otro, Reporte::castList, almacen);
        QVERIFY(crudo(Reporte::castList).isValid());
        QCOMPARE(DisenoReporte::copiar(*castList().json(), Reporte::castList), castList());
        QVERIFY(!crudo(Reporte::castList).isValid());
        // Text that is not a layout yields nothing. A valid one is then returned and stored as the
        // very bytes of its json().
        QCOMPARE(DisenoReporte::copiar("no es un diseño", Reporte::castList), std::nullopt);
        QCOMPARE(DisenoReporte::copiar(*otro.json(), Reporte::castList), otro);
        QCOMPARE(crudo(Reporte::castList).toByteArray(), *otro.json());
    }

    // The path segment on the service is not the local key suffix: stripboard goes to
    // "stripboard-calendario". The body sent and the local value must be the same bytes, and
    // reading them gives the layout back.
    void subirElStripboardVaAStripboardCalendario()
    {
        DisenoReporte diseno = *DisenoReporte::predeterminado(Reporte::stripboard);
        diseno.campos[0].left = 10;
        Tareas::esperar(DisenoReporte::subir(diseno, Reporte::stripboard));
        const QJsonArray puestos = m_servicio.peticiones(u"yo/disenos-reporte"_s, u"PUT"_s);
        QCOMPARE(puestos.size(), 1);
        QCOMPARE(puestos.at(0)[u"ruta"].toString(), u"yo/disenos-reporte/stripboard-calendario"_s);
        QCOMPARE(puestos.at(0)[u"cuerpo"].toString().toUtf8(), *diseno.json());
        QCOMPARE(crudo(Reporte::stripboard).toByteArray(), *diseno.json());
        QCOMPARE(DisenoReporte::leer(Reporte::stripboard, ajustes()), diseno);
    }

    // Without a token, uploading and restoring still act on the local settings, and fetching gives
    // nothing. The final count covers requests of any method, so not even a refused attempt may
    // leave the client.
    void sinSesionSeGuardaAquiSinPeticiones()
    {
        Cuenta::shared().setToken(std::nullopt);
        DisenoReporte diseno = castList();
        diseno.altoFila = 33;
        Tareas::esperar(DisenoReporte::subir(diseno, Reporte::castList));
        QCOMPARE(DisenoReporte::leer(Reporte::castList, ajustes()), diseno);
        QCOMPARE(Tareas::esperar(DisenoReporte::traer(Reporte::castList)), std::nullopt);
        Tareas::esperar(DisenoReporte::restaurarEnTodos(Reporte::castList));
        QVERIFY(!crudo(Reporte::castList).isValid());
        QCOMPARE(m_servicio.peticiones(u"yo/disenos-reporte"_s).size(), 0);
    }

    // Restoring removes the local key and sends one DELETE; the service's table for the user then
    // has to be empty.
    void restaurarEnTodosBorraEnElServicio()
    {
        DisenoReporte diseno = castList();
        diseno.altoFila = 33;
        Tareas::esperar(DisenoReporte::subir(diseno, Reporte::castList));
        Tareas::esperar(DisenoReporte::restaurarEnTodos(Reporte::castList));
        QVERIFY(!crudo(Reporte::castList).isValid());
        QCOMPARE(m_servicio.peticiones(u"yo/disenos-reporte/cast-list"_s, u"DELETE"_s).size(), 1);
        QCOMPARE(m_servicio.gancho("GET", u"disenos-reporte/%1"_s.arg(m_ana.id)).toObject(),
                 QJsonObject());
    }

    // Follows a refused upload until it gets through. The local change is kept, the next fetch
    // sends it again before asking for anything, and just the fetch after that reads the service's
    // copy.
    void unCambioRechazadoNoLoPisaLaCopiaDelServicio()
    {
        DisenoReporte mio = castList();
        mio.altoFila = 35;
        // The failure applies to one request: the retry below, with the same method and path,
        // succeeds.
        m_servicio.fallar({{"metodo", "PUT"},
                           {"ruta", "yo/disenos-reporte/cast-list"},
                           {"estado", 500},
                           {"cuerpo", QJsonObject {{"message", "Caído."}}}});
        const std::optional<ErrorAPI> error
            = Tareas::error<ErrorAPI>(DisenoReporte::subir(mio, Reporte::castList));
        QVERIFY(error);
        QCOMPARE(error->estado(), 500);
        QCOMPARE(DisenoReporte::leer(Reporte::castList, ajustes()), mio);

        // Another computer saved an older arrangement meanwhile.
        DisenoReporte otro = castList();
        otro.altoFila = 60;
        // The hook plants the layout straight in the service, so the client cannot know about it.
        m_servicio.gancho("POST", u"disenos-reporte"_s,
                          QJsonObject {{"usuario", m_ana.id},
                                       {"tipo", "cast-list"},
                                       {"diseno", QJsonDocument::fromJson(*otro.json()).object()}});
        // This fetch resends the pending layout and returns nothing. Had it read the service
        // first, the height of 60 would have replaced the local 35.
        QCOMPARE(Tareas::esperar(DisenoReporte::traer(Reporte::castList)), std::nullopt);
        QCOMPARE(DisenoReporte::leer(Reporte::castList, ajustes()), mio);
        const QJsonArray puestos = m_servicio.peticiones(u"yo/disenos-reporte"_s, u"PUT"_s);
        // The refused upload and its retry, the latter with the unchanged body.
        QCOMPARE(puestos.size(), 2);
        QCOMPARE(puestos.at(1)[u"cuerpo"].toString().toUtf8(), *mio.json());
        QCOMPARE(m_servicio.peticiones(u"yo/disenos-reporte"_s, u"GET"_s).size(), 0);

        // Once the retry got through, the service's copy is the one in force again.
        QCOMPARE(Tareas::esperar(DisenoReporte::traer(Reporte::castList)), mio);
        QCOMPARE(m_servicio.peticiones(u"yo/disenos-reporte"_s, u"GET"_s).size(), 1);
    }

    // The same rule for a refused restore: the deletion stays pending and the next fetch repeats
    // it, instead of adopting the 60-point layout still on the service. That makes two DELETE
    // requests, after which both sides are back to the default.
    void unaRestauracionRechazadaSeReintenta()
    {
        DisenoReporte otro = castList();
        otro.altoFila = 60;
        m_servicio.gancho("POST", u"disenos-reporte"_s,
                          QJsonObject {{"usuario", m_ana.id},
                                       {"tipo", "cast-list"},
                                       {"diseno", QJsonDocument::fromJson(*otro.json()).object()}});
        m_servicio.fallar(
            {{"metodo", "DELETE"}, {"ruta", "yo/disenos-reporte/cast-list"}, {"estado", 503}});
        QVERIFY(Tareas::error<ErrorAPI>(DisenoReporte::restaurarEnTodos(Reporte::castList)));
        QCOMPARE(Tareas::esperar(DisenoReporte::traer(Reporte::castList)), std::nullopt);
        QCOMPARE(DisenoReporte::leer(Reporte::castList, ajustes()), castList());
        QCOMPARE(m_servicio.peticiones(u"yo/disenos-reporte"_s, u"DELETE"_s).size(), 2);
        QCOMPARE(m_servicio.gancho("GET", u"disenos-reporte/%1"_s.arg(m_ana.id)).toObject(),
                 QJsonObject());
    }

    // With no change pending, the fetched layout is returned and also stored locally.
    void traerAdoptaLaCopiaDelServicio()
    {
        DisenoReporte otro = castList();
        otro.campos[1].negrita = false;
        m_servicio.gancho("POST", u"disenos-reporte"_s,
                          QJsonObject {{"usuario", m_ana.id},
                                       {"tipo", "cast-list"},
                                       {"diseno", QJsonDocument::fromJson(*otro.json()).object()}});
        QCOMPARE(Tareas::esperar(DisenoReporte::traer(Reporte::castList)), otro);
        QCOMPARE(DisenoReporte::leer(Reporte::castList, ajustes()), otro);
        // Nothing on the service: the local value stays.
        QCOMPARE(Tareas::esperar(DisenoReporte::traer(Reporte::cronograma)), std::nullopt);
        // calendario has no layout, so this fetch must not send a request. That is why the count
        // below is two: one for castList and one for cronograma.
        QCOMPARE(Tareas::esperar(DisenoReporte::traer(Reporte::calendario)), std::nullopt);
        const QJsonArray pedidas = m_servicio.peticiones(u"yo/disenos-reporte"_s);
        QCOMPARE(pedidas.size(), 2);
        QCOMPARE(pedidas.at(1)[u"ruta"].toString(), u"yo/disenos-reporte/cronograma-linea"_s);
    }

    // A block is as high as its row plus 2 points: 22 + 2 = 24 when empty. Text makes the row grow
    // up to 150, giving 152. A row height above that cap wins and becomes the limit itself, so 180
    // gives 182 with little or much text. A background adds 8 more: 22 + 8 + 2 = 32.
    void laAlturaDelBloque_data()
    {
        QTest::addColumn<DisenoReporte>("diseno");
        QTest::addColumn<QString>("escenas");
        QTest::addColumn<bool>("conFondo");
        QTest::addColumn<qreal>("alto");

        const QString largo = QStringList(60, u"Escena larga"_s).join(u' ');
        DisenoReporte alta = castList();
        alta.altoFila = 180;
        QTest::newRow("vacía") << castList() << QString() << false << 24.0;
        QTest::newRow("texto de 200 pt: el tope") << castList() << largo << false << 152.0;
        QTest::newRow("altoFila 180 con poco") << alta << u"1"_s << false << 182.0;
        QTest::newRow("altoFila 180 con mucho") << alta << largo << false << 182.0;
        QTest::newRow("con fondo") << castList() << QString() << true << 22.0 + 8 + 2;
    }

    void laAlturaDelBloque()
    {
        QFETCH(DisenoReporte, diseno);
        QFETCH(QString, escenas);
        QFETCH(bool, conFondo);
        QFETCH(qreal, alto);
        // Layout positions are measured on a width of 545, and the portrait page offers 540, so
        // the 65-point field is about 64.4 wide on paper.
        const qreal ancho = 65 * 540.0 / 545;
        // Makes sure that the long text really needs 200 points at this width; otherwise the rows
        // about the cap would prove nothing.
        if (escenas.size() > 100)
            QVERIFY(PdfReporte::alto(escenas, ancho, PdfReporte::atributos(10, false, Qt::black))
                    >= 200);
        const std::optional<QColor> fondo
            = conFondo ? std::optional<QColor>(Qt::darkBlue) : std::nullopt;
        const DisenoReporte::Valores valores {{u"escenas"_s, {escenas, {}}}};
        QCOMPARE(diseno.bloque(valores, Reporte::castList, fondo, Qt::black).alto, alto);
    }

    void elContenidoCreceLaFila()
    {
        // Three lines in "nombre" (130 wide, bold, 10 pt) grow a 22-point row.
        const DisenoReporte diseno = castList();
        const QString texto = u"Uno\nDos\nTres"_s;
        const qreal lineas = PdfReporte::alto(texto, 130 * 540.0 / 545,
                                              PdfReporte::atributos(10, true, Qt::black));
        const DisenoReporte::Valores valores {{u"nombre"_s, {texto, {}}}};
        // The text takes 4 points beyond its own height, then come the 2 points that an empty row
        // gets too.
        QCOMPARE(diseno.bloque(valores, Reporte::castList, std::nullopt, Qt::black).alto,
                 lineas + 4 + 2);
    }

    // Draws the same block on both orientations, so the horizontal scale has to be settled when
    // drawing: 540/545 in portrait and 720/545 in landscape. Tops are not scaled.
    void lasPosicionesSeEscalanEnHorizontalYNoEnVertical()
    {
        DisenoReporte diseno;
        diseno.altoFila = 40;
        // Alignment is matched exactly. "derecha" puts the right edge at 36 + 20 × 540/545, about
        // 55.8, while "Derecha" with a capital falls back to the left and starts at about 135.1.
        diseno.campos = {
            {u"id"_s, true, 0, 0, 20, false, u"derecha"_s, false},
            {u"nombre"_s, true, 12, 100, 200, false, u"Derecha"_s, false},
        };
        const DisenoReporte::Valores valores {{u"id"_s, {u"12"_s, {}}},
                                              {u"nombre"_s, {u"Ana"_s, {}}}};
        const PdfReporte::Dibujo bloque
            = diseno.bloque(valores, Reporte::castList, std::nullopt, Qt::black);

        const PdfPrueba vertical(pdfDe(bloque));
        QVERIFY(vertical.valido());
        const QRectF id = vertical.cajaDe(0, u"12"_s);
        QVERIFY(!id.isEmpty());
        QVERIFY2(std::abs(id.right() - (margenIzquierdo + 20 * 540.0 / 545)) <= 1,
                 qPrintable(QString::number(id.right())));
        const QRectF ana = vertical.cajaDe(0, u"Ana"_s);
        QVERIFY2(std::abs(ana.left() - (margenIzquierdo + 100 * 540.0 / 545)) <= 1,
                 qPrintable(QString::number(ana.left())));

        const PdfPrueba horizontal(pdfDe(bloque, true));
        QCOMPARE(horizontal.tamano(0), QSizeF(792, 612));
        // The same field now starts at 36 + 100 × 720/545, about 168.1.
        const QRectF anaH = horizontal.cajaDe(0, u"Ana"_s);
        QVERIFY2(std::abs(anaH.left() - (margenIzquierdo + 100 * 720.0 / 545)) <= 1,
                 qPrintable(QString::number(anaH.left())));
        QVERIFY(std::abs(anaH.top() - ana.top()) < 0.5);
        // The field 12 points lower stays 12 points lower on either page.
        const QRectF idH = horizontal.cajaDe(0, u"12"_s);
        QVERIFY2(std::abs((ana.top() - id.top()) - 12) <= 0.5,
                 qPrintable(QString::number(ana.top() - id.top())));
        QVERIFY(std::abs((anaH.top() - idH.top()) - 12) <= 0.5);
    }

    // The second text of a value goes under the first, and the label above both. One point of
    // overlap is tolerated because boxes include some font spacing.
    void lasEtiquetasVanEncimaDelValor()
    {
        const DisenoReporte diseno = *DisenoReporte::predeterminado(Reporte::cronograma);
        const DisenoReporte::Valores valores {{u"numero"_s, {u"12"_s, u"7B"_s}}};
        const PdfPrueba pdf(
            pdfDe(diseno.bloque(valores, Reporte::cronograma, std::nullopt, Qt::black)));
        const QRectF etiqueta = pdf.cajaDe(0, u"Escena"_s);
        const QRectF numero = pdf.cajaDe(0, u"12"_s);
        const QRectF segundo = pdf.cajaDe(0, u"7B"_s);
        QVERIFY(!etiqueta.isEmpty() && !numero.isEmpty() && !segundo.isEmpty());
        QVERIFY(etiqueta.bottom() <= numero.top() + 1);
        QVERIFY(numero.bottom() <= segundo.top() + 1);
        QVERIFY(std::abs(etiqueta.left() - (margenIzquierdo + 410 * 540.0 / 545)) <= 1);
    }

    void nadaSeDibujaBajoElTope()
    {
        const QString largo = QStringList(80, u"Escena larga"_s).join(u' ');
        const DisenoReporte::Valores valores {{u"escenas"_s, {largo, {}}}};
        const PdfPrueba pdf(
            pdfDe(castList().bloque(valores, Reporte::castList, std::nullopt, Qt::black)));
        const QImage pagina = pdf.imagen(0);
        QVERIFY(!pagina.isNull());
        // Looks for a pixel darker than 200 in the rows from desde up to, but not including,
        // hasta. Lighter greys do not count as ink.
        auto entintada = [&](int desde, int hasta) {
            for (int y = desde; y < hasta; ++y) {
                for (int x = 0; x < pagina.width(); ++x) {
                    if (qGray(pagina.pixel(x, y)) < 200)
                        return true;
                }
            }
            return false;
        };
        // Ink is required inside the row first, so that a blank page cannot pass. The row may
        // reach 58 + 150 = 208, hence nothing dark is accepted from 209 down; the last 40 rows of
        // the page are left out.
        QVERIFY(entintada(int(arribaContenido) + 20, int(arribaContenido) + 140));
        QVERIFY(!entintada(int(arribaContenido) + 151, pagina.height() - 40));
    }

    void conFondoLaFilaSeRellenaSinSeparador()
    {
        DisenoReporte diseno = *DisenoReporte::predeterminado(Reporte::stripboard);
        const QColor fondo = QColor::fromRgbF(0.2, 0.4, 0.8);
        // Just the number has a value, yet the "Cast" label is expected further down: labels are
        // drawn for fields without a value too.
        const DisenoReporte::Valores valores {{u"numero"_s, {u"9"_s, {}}}};
        const PdfReporte::Dibujo bloque
            = diseno.bloque(valores, Reporte::stripboard, fondo, Qt::white);
        QCOMPARE(bloque.alto, 42.0 + 8 + 2);
        const PdfPrueba pdf(pdfDe(bloque));
        const QImage pagina = pdf.imagen(0);
        // A point 300 to the right of the margin and 30 below the top, inside the 52-point block.
        // The tolerance of 0.05 absorbs rounding in the colours.
        const QColor dentro
            = pagina.pixelColor(int(margenIzquierdo) + 300, int(arribaContenido) + 30);
        QVERIFY(std::abs(dentro.redF() - 0.2) < 0.05 && std::abs(dentro.blueF() - 0.8) < 0.05);
        // Labels of a strip are in its text colour, dimmed.
        QVERIFY(!pdf.cajaDe(0, u"Cast"_s).isEmpty());
        const QRectF numero = pdf.cajaDe(0, u"9"_s);
        // On a filled strip the number starts 4 points in from the margin, at 40.
        QVERIFY(std::abs(numero.left() - (margenIzquierdo + 4)) <= 1);
    }
};

REGISTRAR_PRUEBA(tst_DisenoReporte)
#include "tst_DisenoReporte.moc"
