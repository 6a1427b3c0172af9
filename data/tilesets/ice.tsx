<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="ice" tilewidth="16" tileheight="16" tilecount="48" columns="16">
 <image source="../sprites/ice.png" width="256" height="48"/>
 <tile id="0">
  <properties>
   <property name="name" value="ice_top_left"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="1">
  <properties>
   <property name="name" value="ice_top"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="2">
  <properties>
   <property name="name" value="ice_top_right"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="3">
  <properties>
   <property name="name" value="ice_block"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="4">
  <properties>
   <property name="name" value="ice_brick"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="16">
  <properties>
   <property name="name" value="ice_left"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="17">
  <properties>
   <property name="name" value="ice_fill"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="18">
  <properties>
   <property name="name" value="ice_right"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="32">
  <properties>
   <property name="name" value="icicles"/>
  </properties>
 </tile>
 <tile id="33">
  <properties>
   <property name="name" value="snow_drift_left"/>
  </properties>
 </tile>
 <tile id="34">
  <properties>
   <property name="name" value="snow_drift"/>
  </properties>
 </tile>
 <tile id="35">
  <properties>
   <property name="name" value="snow_drift_right"/>
  </properties>
 </tile>
 <tile id="36">
  <properties>
   <property name="name" value="pine_top"/>
  </properties>
 </tile>
 <tile id="37">
  <properties>
   <property name="name" value="pine_trunk"/>
  </properties>
 </tile>
</tileset>
