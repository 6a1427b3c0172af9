<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="night" tilewidth="16" tileheight="16" tilecount="32" columns="8">
 <image source="../sprites/night.png" width="128" height="64"/>
 <tile id="0">
  <properties>
   <property name="name" value="night_ground_top_left"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="1">
  <properties>
   <property name="name" value="night_ground_top"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="2">
  <properties>
   <property name="name" value="night_ground_top_right"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="3">
  <properties>
   <property name="name" value="night_hard_block"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="4">
  <properties>
   <property name="name" value="night_wall_brick"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="8">
  <properties>
   <property name="name" value="night_ground_left"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="9">
  <properties>
   <property name="name" value="night_ground_fill"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="10">
  <properties>
   <property name="name" value="night_ground_right"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="11">
  <properties>
   <property name="name" value="night_ledge"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="16">
  <properties>
   <property name="name" value="night_cloud_top_left"/>
  </properties>
 </tile>
 <tile id="17">
  <properties>
   <property name="name" value="night_cloud_top"/>
  </properties>
 </tile>
 <tile id="18">
  <properties>
   <property name="name" value="night_cloud_top_right"/>
  </properties>
 </tile>
 <tile id="19">
  <properties>
   <property name="name" value="night_star_small"/>
  </properties>
 </tile>
 <tile id="20">
  <properties>
   <property name="name" value="night_star"/>
  </properties>
 </tile>
 <tile id="24">
  <properties>
   <property name="name" value="night_cloud_bottom_left"/>
  </properties>
 </tile>
 <tile id="25">
  <properties>
   <property name="name" value="night_cloud_bottom"/>
  </properties>
 </tile>
 <tile id="26">
  <properties>
   <property name="name" value="night_cloud_bottom_right"/>
  </properties>
 </tile>
 <tile id="27">
  <properties>
   <property name="name" value="night_moon_top_left"/>
  </properties>
 </tile>
 <tile id="28">
  <properties>
   <property name="name" value="night_moon_top_right"/>
  </properties>
 </tile>
 <tile id="29">
  <properties>
   <property name="name" value="night_moon_bottom_left"/>
  </properties>
 </tile>
 <tile id="30">
  <properties>
   <property name="name" value="night_moon_bottom_right"/>
  </properties>
 </tile>
</tileset>
