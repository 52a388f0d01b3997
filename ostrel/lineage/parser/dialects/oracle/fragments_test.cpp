/*
 * Pins down the boundary and prefix rules of the word tests on short literal inputs, streaming the
 * input so that a failure names it.
 */
#include "ostrel/lineage/parser/dialects/oracle/fragments.hpp"

#include <gtest/gtest.h>

namespace ostrel::lineage::parser::oracle_text {
namespace {

TEST(OracleFragments, FindsStandaloneWords) {
  EXPECT_EQ(find_word("PROCEDURE P IS", "IS"), 12);
  // Covers a letter, a digit-bearing suffix and the signs "_", "$" and "#" as neighbours. É takes
  // two bytes, so the last case needs the code point before the word, not the byte.
  for (const char* text : {"DISABLE", "THIS", "IS_OK", "X$IS", "IS#1", "ÉIS"}) {
    EXPECT_EQ(find_word(text, "IS"), -1) << text;
  }
  // The hit at 2, inside THIS, is rejected and the search goes on.
  EXPECT_EQ(find_word("THIS IS", "IS"), 5);
  EXPECT_EQ(find_word("P(X NUMBER)IS", "IS"), 11);
  EXPECT_EQ(find_word("IS", "IS"), 0);
}

TEST(OracleFragments, RecognisesCreateTablePrefixes) {
  // Extra spaces between two prefixes are dropped, as in the last case.
  for (const char* text : {"CREATE TABLE T", "CREATE TABLE", "CREATE TABLE(",
                           "CREATE OR REPLACE GLOBAL TEMPORARY TABLE T", "CREATE TEMPORARY TABLE T",
                           "CREATE OR REPLACE  TABLE T"}) {
    EXPECT_TRUE(is_create_table_prefix(text)) << text;
  }
  // Spaces within OR REPLACE are compared literally, and a newline does not end TABLE.
  for (const char* text :
       {"CREATE TABLE\nT", "CREATE TABLES", "CREATE PRIVATE TEMPORARY TABLE T",
        "CREATE OR REPLACE PROCEDURE P", "CREATE OR  REPLACE TABLE T", "create table t"}) {
    EXPECT_FALSE(is_create_table_prefix(text)) << text;
  }
}

TEST(OracleFragments, RecognisesRoutinePrefixes) {
  for (const char* text : {"CREATE PROCEDURE P(A NUMBER)", "CREATE OR REPLACE FUNCTION F",
                           "CREATE OR REPLACE EDITIONABLE PACKAGE BODY PKG"}) {
    EXPECT_TRUE(is_routine_prefix(text)) << text;
  }
  for (const char* text : {"CREATE VIEW V AS SELECT A FROM S WHERE A", "CREATE TYPE T",
                           "CREATE TRIGGER TRG BEFORE INSERT ON T"}) {
    EXPECT_FALSE(is_routine_prefix(text)) << text;
  }
}

}  // namespace
}  // namespace ostrel::lineage::parser::oracle_text
