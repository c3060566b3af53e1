#pragma once

#include <QWidget>

#include <functional>

// Stands in for the cloud sections while nobody is signed in: a cloud, a line and a sign-in
// button that runs `iniciar`.
class SinSesion : public QWidget
{
    Q_OBJECT

public:
    explicit SinSesion(std::function<void()> iniciar, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *evento) override;
};
