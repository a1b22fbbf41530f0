/*
 * Holds the SQL that sets up the server's side: tables, functions, grants and row policies for
 * three group or login roles. Pupils' computers may only insert questions and steps for pupils
 * enrolled on them, teachers may only read the classes they teach, and pommavel_join can do no
 * more than call join_class. That function links the parts: it checks a class code and secret
 * word, makes a machine login when needed, and records the enrolment that the insert policies
 * later look up. The policies ask small helper functions, because the roles themselves have no
 * rights on the enrolment and teaching tables.
 */
#include "school/SchoolSchema.hpp"

// Each statement must bear a second run. CREATE TABLE IF NOT EXISTS leaves an existing table as it
// is, so a new column needs its own ALTER TABLE; policies are dropped and made again. Order
// matters: referenced tables come first, and the REVOKE on functions follows their creation, since
// PUBLIC may execute new functions by default. The SECURITY DEFINER functions test session_user,
// because current_user is their owner inside them. Machines get no INSERT right on machine_role or
// received_at, so the defaults fill these. In join_class, ten wrong words for a class within ten
// minutes make the next call answer 'wait'.
const char* SchoolSchema::initScript() {
    // Roles belong to the whole cluster: a second database (or a second run) finds them there.
    return R"sql(CREATE SCHEMA IF NOT EXISTS pommavel;
DO $roles$
BEGIN
    BEGIN
        CREATE ROLE pommavel_machine NOLOGIN;
    EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL;
    END;
    BEGIN
        CREATE ROLE pommavel_teacher NOLOGIN;
    EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL;
    END;
    BEGIN
        CREATE ROLE pommavel_join LOGIN PASSWORD 'pommavel-join';
    EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL;
    END;
END
$roles$;
CREATE TABLE IF NOT EXISTS pommavel.classes (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    code text NOT NULL UNIQUE,
    name text NOT NULL UNIQUE,
    created_at timestamptz NOT NULL DEFAULT now());
CREATE TABLE IF NOT EXISTS pommavel.pupils (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    class_id bigint NOT NULL REFERENCES pommavel.classes(id),
    name text NOT NULL,
    word_salt text NOT NULL,
    word_hash text NOT NULL,
    created_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (class_id, name));
CREATE TABLE IF NOT EXISTS pommavel.teachers (
    role_name name PRIMARY KEY,
    name text NOT NULL UNIQUE);
CREATE TABLE IF NOT EXISTS pommavel.class_teachers (
    class_id bigint NOT NULL REFERENCES pommavel.classes(id),
    role_name name NOT NULL REFERENCES pommavel.teachers(role_name),
    PRIMARY KEY (class_id, role_name));
CREATE TABLE IF NOT EXISTS pommavel.machines (
    role_name name PRIMARY KEY,
    created_at timestamptz NOT NULL DEFAULT now());
CREATE TABLE IF NOT EXISTS pommavel.enrolments (
    machine_role name NOT NULL REFERENCES pommavel.machines(role_name),
    pupil_id bigint NOT NULL REFERENCES pommavel.pupils(id),
    enrolled_at timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (machine_role, pupil_id));
CREATE TABLE IF NOT EXISTS pommavel.join_failures (
    class_id bigint NOT NULL,
    at timestamptz NOT NULL DEFAULT clock_timestamp());
CREATE TABLE IF NOT EXISTS pommavel.questions (
    uuid uuid PRIMARY KEY,
    pupil_id bigint NOT NULL REFERENCES pommavel.pupils(id),
    machine_role name NOT NULL DEFAULT current_user,
    started_at timestamptz,
    finished_at timestamptz,
    first bigint,
    second bigint,
    source text,
    direction text,
    autozeroes integer,
    highlight integer,
    crosscarry integer,
    inputhint integer,
    hints integer,
    product bigint,
    mistakes integer,
    outcome text,
    received_at timestamptz NOT NULL DEFAULT clock_timestamp());
CREATE INDEX IF NOT EXISTS questions_by_pupil ON pommavel.questions (pupil_id, received_at);
CREATE TABLE IF NOT EXISTS pommavel.steps (
    uuid uuid PRIMARY KEY,
    question_uuid uuid NOT NULL REFERENCES pommavel.questions(uuid),
    pupil_id bigint NOT NULL REFERENCES pommavel.pupils(id),
    machine_role name NOT NULL DEFAULT current_user,
    at timestamptz,
    phase text,
    grid_row integer,
    grid_column integer,
    upper_digit integer,
    lower_digit integer,
    carry_in integer,
    expected integer,
    typed integer,
    units_typed integer,
    carry_typed integer,
    correct integer,
    mistake text,
    seconds double precision,
    received_at timestamptz NOT NULL DEFAULT clock_timestamp());
CREATE INDEX IF NOT EXISTS steps_by_question ON pommavel.steps (question_uuid);
CREATE INDEX IF NOT EXISTS steps_by_pupil ON pommavel.steps (pupil_id);

-- Whether the pupil is enrolled on the computer logged in.
CREATE OR REPLACE FUNCTION pommavel.enrolled_here(pupil bigint) RETURNS boolean
    LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pommavel AS
$$ SELECT EXISTS (SELECT 1 FROM pommavel.enrolments
                  WHERE machine_role = session_user AND pupil_id = pupil) $$;
-- Whether the teacher logged in teaches the class.
CREATE OR REPLACE FUNCTION pommavel.teaches_class(class bigint) RETURNS boolean
    LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pommavel AS
$$ SELECT EXISTS (SELECT 1 FROM pommavel.class_teachers
                  WHERE role_name = session_user AND class_id = class) $$;
CREATE OR REPLACE FUNCTION pommavel.teaches_pupil(pupil bigint) RETURNS boolean
    LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pommavel AS
$$ SELECT EXISTS (SELECT 1 FROM pommavel.pupils p
                  JOIN pommavel.class_teachers t ON t.class_id = p.class_id
                  WHERE p.id = pupil AND t.role_name = session_user) $$;

-- Trades a class code and a pupil's secret word for a login of this computer's own (a new
-- computer: called as pommavel_join) or for the pupil's enrolment on this computer (called as
-- the computer's login). One row: status 'joined', 'wrong' or 'wait' (too many wrong words).
CREATE OR REPLACE FUNCTION pommavel.join_class(class_code text, secret_word text)
    RETURNS TABLE (status text, role_name text, password text, class_name text,
                   pupil_name text, pupil_id bigint)
    LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pommavel AS
$$
DECLARE
    wanted_code text := upper(regexp_replace(coalesce(class_code, ''), '[^A-Za-z0-9]', '', 'g'));
    word text := lower(btrim(coalesce(secret_word, '')));
    found_class pommavel.classes%ROWTYPE;
    found_pupil pommavel.pupils%ROWTYPE;
    machine name;
    secret text;
BEGIN
    SELECT * INTO found_class FROM pommavel.classes c WHERE c.code = wanted_code;
    IF NOT FOUND THEN
        RETURN QUERY SELECT 'wrong'::text, NULL::text, NULL::text, NULL::text, NULL::text, NULL::bigint;
        RETURN;
    END IF;
    IF (SELECT count(*) FROM pommavel.join_failures f
        WHERE f.class_id = found_class.id AND f.at > clock_timestamp() - interval '10 minutes') >= 10 THEN
        RETURN QUERY SELECT 'wait'::text, NULL::text, NULL::text, NULL::text, NULL::text, NULL::bigint;
        RETURN;
    END IF;
    SELECT * INTO found_pupil FROM pommavel.pupils p
        WHERE p.class_id = found_class.id
          AND p.word_hash = encode(sha256(convert_to(p.word_salt || word, 'UTF8')), 'hex');
    IF NOT FOUND THEN
        INSERT INTO pommavel.join_failures (class_id) VALUES (found_class.id);
        RETURN QUERY SELECT 'wrong'::text, NULL::text, NULL::text, NULL::text, NULL::text, NULL::bigint;
        RETURN;
    END IF;
    IF EXISTS (SELECT 1 FROM pommavel.machines m WHERE m.role_name = session_user) THEN
        machine := session_user;
        secret := NULL;
    ELSE
        machine := 'pommavel_m_' || replace(gen_random_uuid()::text, '-', '');
        secret := replace(gen_random_uuid()::text || gen_random_uuid()::text, '-', '');
        EXECUTE format('CREATE ROLE %I LOGIN PASSWORD %L IN ROLE pommavel_machine', machine, secret);
        INSERT INTO pommavel.machines (role_name) VALUES (machine);
    END IF;
    INSERT INTO pommavel.enrolments (machine_role, pupil_id) VALUES (machine, found_pupil.id)
        ON CONFLICT DO NOTHING;
    RETURN QUERY SELECT 'joined'::text, machine::text, secret, found_class.name, found_pupil.name,
                        found_pupil.id;
END
$$;

REVOKE ALL ON SCHEMA pommavel FROM PUBLIC;
REVOKE ALL ON ALL TABLES IN SCHEMA pommavel FROM PUBLIC;
REVOKE ALL ON ALL FUNCTIONS IN SCHEMA pommavel FROM PUBLIC;
GRANT USAGE ON SCHEMA pommavel TO pommavel_machine, pommavel_teacher, pommavel_join;
DO $connect$
BEGIN
    EXECUTE format('GRANT CONNECT ON DATABASE %I TO pommavel_machine, pommavel_teacher, pommavel_join',
                   current_database());
END
$connect$;
GRANT EXECUTE ON FUNCTION pommavel.join_class(text, text) TO pommavel_join, pommavel_machine;
GRANT EXECUTE ON FUNCTION pommavel.enrolled_here(bigint) TO pommavel_machine;
GRANT EXECUTE ON FUNCTION pommavel.teaches_class(bigint), pommavel.teaches_pupil(bigint)
    TO pommavel_teacher;
GRANT INSERT (uuid, pupil_id, started_at, finished_at, first, second, source, direction,
              autozeroes, highlight, crosscarry, inputhint, hints, product, mistakes, outcome)
    ON pommavel.questions TO pommavel_machine;
GRANT INSERT (uuid, question_uuid, pupil_id, at, phase, grid_row, grid_column, upper_digit,
              lower_digit, carry_in, expected, typed, units_typed, carry_typed, correct, mistake,
              seconds)
    ON pommavel.steps TO pommavel_machine;
GRANT SELECT ON pommavel.classes, pommavel.questions, pommavel.steps TO pommavel_teacher;
GRANT SELECT (id, class_id, name, created_at) ON pommavel.pupils TO pommavel_teacher;

ALTER TABLE pommavel.questions ENABLE ROW LEVEL SECURITY;
ALTER TABLE pommavel.steps ENABLE ROW LEVEL SECURITY;
ALTER TABLE pommavel.pupils ENABLE ROW LEVEL SECURITY;
ALTER TABLE pommavel.classes ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS machine_inserts ON pommavel.questions;
CREATE POLICY machine_inserts ON pommavel.questions FOR INSERT TO pommavel_machine
    WITH CHECK (pommavel.enrolled_here(pupil_id));
DROP POLICY IF EXISTS machine_inserts ON pommavel.steps;
CREATE POLICY machine_inserts ON pommavel.steps FOR INSERT TO pommavel_machine
    WITH CHECK (pommavel.enrolled_here(pupil_id));
DROP POLICY IF EXISTS teacher_reads ON pommavel.questions;
CREATE POLICY teacher_reads ON pommavel.questions FOR SELECT TO pommavel_teacher
    USING (pommavel.teaches_pupil(pupil_id));
DROP POLICY IF EXISTS teacher_reads ON pommavel.steps;
CREATE POLICY teacher_reads ON pommavel.steps FOR SELECT TO pommavel_teacher
    USING (pommavel.teaches_pupil(pupil_id));
DROP POLICY IF EXISTS teacher_reads ON pommavel.pupils;
CREATE POLICY teacher_reads ON pommavel.pupils FOR SELECT TO pommavel_teacher
    USING (pommavel.teaches_class(class_id));
DROP POLICY IF EXISTS teacher_reads ON pommavel.classes;
CREATE POLICY teacher_reads ON pommavel.classes FOR SELECT TO pommavel_teacher
    USING (pommavel.teaches_class(id));
)sql";
}
