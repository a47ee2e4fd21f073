// The services tests need a Qt application for their HTTP requests and local servers.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "platform/Log.h"
#include "services/net/HttpClient.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    Services::HttpClient::ShutdownShared();
    return status;
}
