#include "menus/ElementosMenuWeb.h"

#include "menus/MenuDeLaWeb.h"

#include "RegistroPruebas.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

// A translator that knows the application's editor menus, as an English launch has one.
class TraductorFalso : public QTranslator
{
public:
    QString translate(const char *, const char *fuente, const char *, int) const override
    {
        return QString::fromUtf8(fuente) == u"Insertar" ? u"Insert"_s : QString();
    }
    bool isEmpty() const override { return false; }
};

} // namespace

// The web app's menu entries as menu items: what each kind becomes, what choosing it hands
// back to the page, and titles shown exactly as the page wrote them.
class tst_ElementosMenuWeb : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lasEntradasComoItems()
    {
        const QList<MenuWeb> menus
            = MenuWeb::lista(R"json([{"id":"menuVer","titulo":"Insertar","items":[
            {"id":"ver:regla()","titulo":"Regla","marcado":true,"atajo":"cmd+shift+r"},
            {"titulo":"Sin id","marcado":false},
            {"separador":true,"titulo":"oculto"},
            {"id":"ver:zoom()","titulo":"Zoom","items":[{"id":"ver:mas()","titulo":"Más","atajo":"cmd+enter"}],"activo":false},
            {"id":"ver:off()","titulo":"Apagado","activo":false},
            {"id":"ver:f5()","titulo":"Tom & Jerry","atajo":"cmd+f5"}
        ]}])json"_ba);
        QCOMPARE(menus.size(), 1);
        TraductorFalso traductor;
        QCoreApplication::installTranslator(&traductor);
        QStringList elegidos;
        MenuDeLaWeb menu(menus.first(), [&elegidos](const QString &id) { elegidos.append(id); });
        QCoreApplication::removeTranslator(&traductor);

        // A web title is never a translation key.
        QCOMPARE(menu.title(), u"Insertar"_s);
        const QList<QAction *> acciones = menu.actions();
        QCOMPARE(acciones.size(), 6);

        QAction *regla = acciones.at(0);
        QVERIFY(regla->isCheckable());
        QVERIFY(regla->isChecked());
        QCOMPARE(regla->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
        regla->trigger();
        // The page owns the mark: it stays until the page's next menus say otherwise.
        QVERIFY(regla->isChecked());
        QCOMPARE(elegidos, QStringList({u"ver:regla()"_s}));

        QAction *sinId = acciones.at(1);
        QVERIFY(sinId->isCheckable());
        QVERIFY(!sinId->isChecked());
        sinId->trigger();
        QVERIFY(!sinId->isChecked());
        QCOMPARE(elegidos.size(), 1);

        QVERIFY(acciones.at(2)->isSeparator());

        QAction *zoom = acciones.at(3);
        QVERIFY(zoom->menu());
        QVERIFY(!zoom->isEnabled());
        QAction *mas = zoom->menu()->actions().first();
        QCOMPARE(mas->shortcuts(),
                 QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::Key_Return),
                                      QKeySequence(Qt::CTRL | Qt::Key_Enter)}));
        mas->trigger();
        QCOMPARE(elegidos.last(), u"ver:mas()"_s);

        QVERIFY(!acciones.at(4)->isEnabled());

        QAction *f5 = acciones.at(5);
        QVERIFY(f5->shortcuts().isEmpty());
        QCOMPARE(f5->text(), u"Tom && Jerry"_s);
        QVERIFY(f5->isEnabled());
    }

    void sinMenuNoHayMenu()
    {
        QVERIFY(!MenuDeLaWeb::crear(std::nullopt, {}));
        std::unique_ptr<MenuDeLaWeb> menu(MenuDeLaWeb::crear(MenuWeb {u"m"_s, u"M"_s, {}}, {}));
        QVERIFY(menu);
        QCOMPARE(menu->id(), u"m"_s);
        QVERIFY(menu->actions().isEmpty());
    }
};

REGISTRAR_PRUEBA(tst_ElementosMenuWeb)

#include "tst_ElementosMenuWeb.moc"
