<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="blocks" tilewidth="16" tileheight="16" tilecount="16" columns="8">
 <image source="../sprites/blocks.png" width="128" height="32"/>
 <tile id="0">
  <properties>
   <property name="name" value="question_1"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="1">
  <properties>
   <property name="name" value="question_2"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="2">
  <properties>
   <property name="name" value="question_3"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="3">
  <properties>
   <property name="name" value="question_4"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="4">
  <properties>
   <property name="name" value="used_block"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="5">
  <properties>
   <property name="name" value="brick"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="6">
  <properties>
   <property name="name" value="brick_piece"/>
  </properties>
 </tile>
 <tile id="7">
  <properties>
   <property name="name" value="hidden_block"/>
  </properties>
 </tile>
 <tile id="8">
  <properties>
   <property name="name" value="on_block"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="9">
  <properties>
   <property name="name" value="off_block"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="10">
  <properties>
   <property name="name" value="p_switch"/>
  </properties>
 </tile>
 <tile id="11">
  <properties>
   <property name="name" value="p_switch_pressed"/>
  </properties>
 </tile>
 <tile id="12">
  <properties>
   <property name="name" value="firebar_switch"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="13">
  <properties>
   <property name="name" value="underground_brick"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="14">
  <properties>
   <property name="name" value="underground_brick_piece"/>
  </properties>
 </tile>
 <tile id="15">
  <properties>
   <property name="name" value="underground_used_block"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
</tileset>
