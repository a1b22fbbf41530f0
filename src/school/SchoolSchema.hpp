#pragma once

/// The school's database: the schema `pommavel` with its tables, the three group roles
/// (pommavel_machine: a computer's login, may only insert rows of its own pupils;
/// pommavel_teacher: reads only the classes it teaches; pommavel_join: may only trade a class
/// code and a secret word for a computer's login), their grants and row-level security.
class SchoolSchema {
public:
    /// The script that makes it all; running it again changes nothing.
    static const char* initScript();
};
