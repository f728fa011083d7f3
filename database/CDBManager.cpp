#include "CDBManager.h"

#include "CAppContext.h"
#include "CDBManagerLite.h"
#include "CDBManagerMySQL.h"

CDBManager* CDBManager::instance()
{
    if (CAppContext::instance()->databaseType == 1) {
        static CDBManagerLite lite;
        return &lite;
    }
    static CDBManagerMySQL mysql;
    return &mysql;
}

CDBManager::~CDBManager() = default;
