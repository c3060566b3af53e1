#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class AvatarPersonaje;
class EstadoPersonajes;
class QImage;
class QLabel;
class QLineEdit;
class QListView;
class QStandardItemModel;

// The character list of the characters window: a search field once the cast reaches nine, one
// row per character of the filtered list (avatar, name, scenes and share of the dialogue), and a
// hint while the script has no characters. A row's click selects its character.
class ListaPersonajes : public QWidget
{
    Q_OBJECT

public:
    // `catalogo` gives the breakdown catalogue afresh each time rows are drawn.
    ListaPersonajes(EstadoPersonajes &e, std::function<QList<QJsonObject>()> catalogo,
                    QWidget *padre = nullptr);

    // Rebuilds the rows from the state.
    void mostrar();

    // The cast entry of a character: the first catalogue entry of the category "Reparto" whose
    // name, upper-cased, is the character's upper-cased.
    static std::optional<QJsonObject> entradaReparto(const QList<QJsonObject> &catalogo,
                                                     const QString &nombre);

Q_SIGNALS:
    void elegido(const QString &nombre);

private:
    friend class tst_VistaPersonajes;

    void prepararFotos(const QList<QJsonObject> &catalogo);
    void fotoCargada(const QString &nombre, const QImage &imagen);

    EstadoPersonajes &m_e;
    std::function<QList<QJsonObject>()> m_catalogo;
    QLineEdit *m_buscar = nullptr;
    QListView *m_lista = nullptr;
    QStandardItemModel *m_modelo = nullptr;
    QLabel *m_vacia = nullptr;
    // The photo loader of each character, with the web address it was made for.
    QHash<QString, AvatarPersonaje *> m_avatares;
    QHash<QString, std::optional<QString>> m_fotosWeb;
};
